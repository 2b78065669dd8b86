// Sets ICU's default locale in a test that calls ruvo's library directly.
#ifndef TESTING_DEFAULT_LOCALE_H_
#define TESTING_DEFAULT_LOCALE_H_

#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace testing_support {

/// Makes ICU's default locale `name` for the object's lifetime.
class DefaultLocale {
 public:
  /// Sets the default locale, remembering the one before.
  explicit DefaultLocale(const char* name) : saved_(icu::Locale::getDefault()) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(name), status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  }
  /// Puts the earlier default locale back.
  ~DefaultLocale() {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(saved_, status);
  }
  DefaultLocale(const DefaultLocale&) = delete;
  DefaultLocale& operator=(const DefaultLocale&) = delete;

 private:
  icu::Locale saved_;
};

}  // namespace testing_support

#endif  // TESTING_DEFAULT_LOCALE_H_
