# ICU for the static ruvo of the installation medium, as two imported
# targets of its own:
#   StaticIcu::uc    ICU's common library, the archive libicuuc.a
#   StaticIcu::data  ICU's data, cut to the items ruvo opens
#                    (tools/icu_data_items.txt), an archive made here
# ruvo uses nothing of ICU but its common library (breaking, locales,
# converters) and the data. The targets name their archives for every
# build type alike, so Release, RelWithDebInfo and Debug link the same.
# FindICU's targets stay as they are.
#
# Needs ICU_INCLUDE_DIRS, ICU_LIBRARY_DIRS and ICU_VERSION of FindICU.
# Sets STATIC_ICU_DATA_ARCHIVE (the cut data) and the cache entries
# STATIC_ICU_<component>_ARCHIVE of ICU's archives for uc, data (the full
# data, which is cut) and, only for the check that ruvo holds none of
# them, i18n and io.

enable_language(ASM)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_package(Threads REQUIRED)

foreach(component uc data i18n io)
  find_library(STATIC_ICU_${component}_ARCHIVE NAMES libicu${component}.a
               HINTS ${ICU_LIBRARY_DIRS} /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})
endforeach()
foreach(component uc data)
  if(NOT STATIC_ICU_${component}_ARCHIVE)
    message(FATAL_ERROR "libicu${component}.a is missing: the static build "
                        "needs ICU's archives (Debian: libicu-dev)")
  endif()
endforeach()

# --- The cut data -----------------------------------------------------------
# icupkg drops every item of the distribution's package (taken from
# libicudata.a) that the list does not hold; genccode makes the rest an
# assembly source, which is assembled and archived here. The entry point
# keeps the name ICU's common library looks for.
string(REGEX MATCH "^[0-9]+" static_icu_major ${ICU_VERSION})
set(static_icu_data_name icudt${static_icu_major}l)
set(static_icu_data_dir ${PROJECT_BINARY_DIR}/icu_data)
set(static_icu_data_items ${PROJECT_SOURCE_DIR}/tools/icu_data_items.txt)
set(static_icu_data_cut ${PROJECT_SOURCE_DIR}/tools/icu_data_cut.py)
set(static_icu_data_source ${static_icu_data_dir}/${static_icu_data_name}_dat.S)
set(static_icu_data_object ${static_icu_data_dir}/${static_icu_data_name}_dat.o)
set(STATIC_ICU_DATA_ARCHIVE ${static_icu_data_dir}/libruvo_icu_data.a)
add_custom_command(
  OUTPUT ${STATIC_ICU_DATA_ARCHIVE}
  COMMAND ${Python3_EXECUTABLE} ${static_icu_data_cut}
          package ${static_icu_data_items} ${static_icu_data_dir}
          ${STATIC_ICU_data_ARCHIVE} ${CMAKE_OBJCOPY}
  COMMAND ${CMAKE_ASM_COMPILER} -c ${static_icu_data_source}
          -o ${static_icu_data_object}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${STATIC_ICU_DATA_ARCHIVE}
  COMMAND ${CMAKE_AR} qc ${STATIC_ICU_DATA_ARCHIVE} ${static_icu_data_object}
  COMMAND ${CMAKE_RANLIB} ${STATIC_ICU_DATA_ARCHIVE}
  DEPENDS ${static_icu_data_items} ${static_icu_data_cut}
  COMMENT "Cutting ICU's data to the items ruvo opens"
  VERBATIM)
add_custom_target(static_icu_data DEPENDS ${STATIC_ICU_DATA_ARCHIVE})

# --- The imported targets ---------------------------------------------------
add_library(StaticIcu::data STATIC IMPORTED GLOBAL)
set_target_properties(StaticIcu::data PROPERTIES
  IMPORTED_LOCATION ${STATIC_ICU_DATA_ARCHIVE})
add_dependencies(StaticIcu::data static_icu_data)

add_library(StaticIcu::uc STATIC IMPORTED GLOBAL)
set_target_properties(StaticIcu::uc PROPERTIES
  IMPORTED_LOCATION ${STATIC_ICU_uc_ARCHIVE}
  IMPORTED_LINK_INTERFACE_LANGUAGES CXX
  INTERFACE_INCLUDE_DIRECTORIES "${ICU_INCLUDE_DIRS}"
  INTERFACE_LINK_LIBRARIES "StaticIcu::data;${CMAKE_DL_LIBS};Threads::Threads")
