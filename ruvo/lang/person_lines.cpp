/*
 * Builds the one-line messages that tell a person, in their own language, where the answers come
 * from, that the window is too small, or why the agreement was not accepted. A constant table
 * holds the phrases of each language, and a PersonLines object speaks for one row of it. Callers
 * first get the object for a language code from of(), which falls back to English, and then ask it
 * for a line. The lines are put together from the common prefix, the phrases of the row and the
 * caller's numbers or reason, and are returned without a line break, which is left to the caller.
 * Nothing here changes once the objects are made.
 */
#include "person_lines.h"

#include <cstring>
#include <vector>

namespace {

// The same start as the lines that run_sequence.cpp writes on standard error, and the same in
// every language.
const char* const prefix = "ruvo: ";

// One row a language, in the order of the language codes. The words are
// those the dialog of the language uses (its licence agreement, its way of
// addressing the reader); the numbers stand in for {1} to {4}.
// clang-format off
const PersonLines::Texts table[] = {
    {"cs",
     "odpovědi se čtou ze standardního vstupu, ne z terminálu",
     "spusťte ruvo s </dev/tty, abyste mohli odpovídat na terminálu",
     "okno je příliš malé: potřebný počet řádků {1} při šířce {2}",
     "okno je příliš malé: potřebný počet řádků {1} při šířce {2}, nebo {3} "
     "při šířce {4}",
     "konec standardního vstupu",
     "chyba při čtení standardního vstupu",
     "chyba při zápisu na standardní výstup",
     "licenční smlouva nebyla přijata"},
    {"de",
     "die Antworten werden von der Standardeingabe gelesen, nicht vom "
     "Terminal",
     "starten Sie ruvo mit </dev/tty, um am Terminal zu antworten",
     "Fenster zu klein: braucht {1} Zeilen bei {2} Spalten",
     "Fenster zu klein: braucht {1} Zeilen bei {2} Spalten oder {3} bei {4}",
     "Ende der Standardeingabe",
     "Fehler beim Lesen der Standardeingabe",
     "Fehler beim Schreiben der Standardausgabe",
     "die Lizenzvereinbarung wurde nicht akzeptiert"},
    {"el",
     "οι απαντήσεις διαβάζονται από την τυπική είσοδο, όχι από το "
     "τερματικό",
     "εκτελέστε το ruvo με </dev/tty για να απαντήσετε στο τερματικό",
     "το παράθυρο είναι πολύ μικρό: χρειάζονται {1} γραμμές σε {2} στήλες",
     "το παράθυρο είναι πολύ μικρό: χρειάζονται {1} γραμμές σε {2} στήλες "
     "ή {3} σε {4}",
     "τέλος της τυπικής εισόδου",
     "σφάλμα ανάγνωσης της τυπικής εισόδου",
     "σφάλμα εγγραφής στην τυπική έξοδο",
     "η σύμβαση άδειας χρήσης δεν έγινε αποδεκτή"},
    {"en",
     "the answers are read from standard input, not from the terminal",
     "run ruvo with </dev/tty to answer at the terminal",
     "window too small: needs {1} rows at {2} columns",
     "window too small: needs {1} rows at {2} columns, or {3} at {4}",
     "end of standard input",
     "error reading standard input",
     "error writing standard output",
     "the license agreement was not accepted"},
    {"es",
     "las respuestas se leen de la entrada estándar, no del terminal",
     "ejecute ruvo con </dev/tty para responder en el terminal",
     "ventana demasiado pequeña: se necesitan {1} filas con {2} columnas",
     "ventana demasiado pequeña: se necesitan {1} filas con {2} columnas, "
     "o {3} con {4}",
     "fin de la entrada estándar",
     "error al leer la entrada estándar",
     "error al escribir en la salida estándar",
     "el contrato de licencia no se ha aceptado"},
    {"fr",
     "les réponses sont lues sur l'entrée standard, et non sur le terminal",
     "lancez ruvo avec </dev/tty pour répondre sur le terminal",
     "fenêtre trop petite : il faut {1} lignes sur {2} colonnes",
     "fenêtre trop petite : il faut {1} lignes sur {2} colonnes, ou {3} sur "
     "{4}",
     "fin de l'entrée standard",
     "erreur de lecture de l'entrée standard",
     "erreur d'écriture sur la sortie standard",
     "le contrat de licence n'a pas été accepté"},
    {"in",
     "jawaban dibaca dari input standar, bukan dari terminal",
     "jalankan ruvo dengan </dev/tty untuk menjawab di terminal",
     "jendela terlalu kecil: perlu {1} baris pada {2} kolom",
     "jendela terlalu kecil: perlu {1} baris pada {2} kolom, atau {3} pada "
     "{4}",
     "akhir input standar",
     "kesalahan saat membaca input standar",
     "kesalahan saat menulis output standar",
     "perjanjian lisensi tidak diterima"},
    {"it",
     "le risposte vengono lette dallo standard input, non dal terminale",
     "eseguire ruvo con </dev/tty per rispondere dal terminale",
     "finestra troppo piccola: servono {1} righe con {2} colonne",
     "finestra troppo piccola: servono {1} righe con {2} colonne, oppure {3} "
     "con {4}",
     "fine dello standard input",
     "errore di lettura dello standard input",
     "errore di scrittura sullo standard output",
     "il contratto di licenza non è stato accettato"},
    {"ja",
     "応答は端末からではなく標準入力から読み取られます",
     "端末で応答するには ruvo を </dev/tty 付きで実行してください",
     "ウィンドウが小さすぎます: {2} 桁では {1} 行が必要です",
     "ウィンドウが小さすぎます: {2} 桁では {1} 行、{4} 桁では {3} 行が必要です",
     "標準入力の終わり",
     "標準入力の読み取りエラー",
     "標準出力への書き込みエラー",
     "使用許諾契約に同意されませんでした"},
    {"ko",
     "응답을 터미널이 아니라 표준 입력에서 읽습니다",
     "터미널에서 응답하려면 </dev/tty를 붙여 ruvo를 실행하십시오",
     "창이 너무 작습니다: {2}열에서 {1}행이 필요합니다",
     "창이 너무 작습니다: {2}열에서 {1}행, {4}열에서 {3}행이 필요합니다",
     "표준 입력의 끝",
     "표준 입력 읽기 오류",
     "표준 출력 쓰기 오류",
     "라이선스 계약이 수락되지 않았습니다"},
    {"lt",
     "atsakymai skaitomi iš standartinės įvesties, o ne iš terminalo",
     "paleiskite ruvo su </dev/tty, kad atsakytumėte terminale",
     "langas per mažas: reikiamas eilučių skaičius {1}, kai plotis {2}",
     "langas per mažas: reikiamas eilučių skaičius {1}, kai plotis {2}, arba "
     "{3}, kai plotis {4}",
     "standartinės įvesties pabaiga",
     "klaida skaitant standartinę įvestį",
     "klaida rašant į standartinę išvestį",
     "licencijos sutartis nebuvo priimta"},
    {"pl",
     "odpowiedzi są czytane ze standardowego wejścia, nie z terminala",
     "uruchom ruvo z </dev/tty, aby odpowiadać w terminalu",
     "okno za małe: potrzebna liczba wierszy {1} przy szerokości {2}",
     "okno za małe: potrzebna liczba wierszy {1} przy szerokości {2} lub {3} "
     "przy szerokości {4}",
     "koniec standardowego wejścia",
     "błąd odczytu standardowego wejścia",
     "błąd zapisu na standardowe wyjście",
     "umowa licencyjna nie została zaakceptowana"},
    {"pt",
     "as respostas são lidas da entrada padrão, não do terminal",
     "execute o ruvo com </dev/tty para responder no terminal",
     "janela pequena demais: são necessárias {1} linhas com {2} colunas",
     "janela pequena demais: são necessárias {1} linhas com {2} colunas, ou "
     "{3} com {4}",
     "fim da entrada padrão",
     "erro ao ler a entrada padrão",
     "erro ao gravar na saída padrão",
     "o contrato de licença não foi aceito"},
    {"ru",
     "ответы читаются со стандартного ввода, а не с терминала",
     "запустите ruvo с </dev/tty, чтобы отвечать в терминале",
     "окно слишком маленькое: нужное число строк {1} при ширине {2}",
     "окно слишком маленькое: нужное число строк {1} при ширине {2} или {3} "
     "при ширине {4}",
     "конец стандартного ввода",
     "ошибка чтения стандартного ввода",
     "ошибка записи в стандартный вывод",
     "лицензионное соглашение не принято"},
    {"sl",
     "odgovori se berejo s standardnega vhoda, ne s terminala",
     "zaženite ruvo z </dev/tty, da boste odgovarjali v terminalu",
     "okno je premajhno: potrebno število vrstic {1} pri širini {2}",
     "okno je premajhno: potrebno število vrstic {1} pri širini {2} ali {3} "
     "pri širini {4}",
     "konec standardnega vhoda",
     "napaka pri branju standardnega vhoda",
     "napaka pri pisanju na standardni izhod",
     "licenčna pogodba ni bila sprejeta"},
    {"tr",
     "yanıtlar terminalden değil, standart girdiden okunuyor",
     "terminalde yanıtlamak için ruvo'yu </dev/tty ile çalıştırın",
     "pencere çok küçük: {2} sütunda {1} satır gerekiyor",
     "pencere çok küçük: {2} sütunda {1} satır veya {4} sütunda {3} satır "
     "gerekiyor",
     "standart girdinin sonu",
     "standart girdi okunurken hata",
     "standart çıktıya yazılırken hata",
     "lisans sözleşmesi kabul edilmedi"},
    {"zh",
     "答复从标准输入读取，而不是从终端读取",
     "要在终端上答复，请使用 </dev/tty 运行 ruvo",
     "窗口太小：宽 {2} 列时需要 {1} 行",
     "窗口太小：宽 {2} 列时需要 {1} 行，宽 {4} 列时需要 {3} 行",
     "标准输入结束",
     "读取标准输入时出错",
     "写入标准输出时出错",
     "未接受许可协议"},
    {"zh_TW",
     "回覆是從標準輸入讀取，而不是從終端機讀取",
     "若要在終端機上回覆，請使用 </dev/tty 執行 ruvo",
     "視窗太小：寬 {2} 欄時需要 {1} 列",
     "視窗太小：寬 {2} 欄時需要 {1} 列，寬 {4} 欄時需要 {3} 列",
     "標準輸入結束",
     "讀取標準輸入時發生錯誤",
     "寫入標準輸出時發生錯誤",
     "未接受授權合約"},
};
// clang-format on

const char* const englishCode = "en";

// `text` with {1} to {4} replaced by the numbers.
std::string filledIn(const char* text, const int (&numbers)[4]) {
  // The digit picks the number, not the place in the text, so a translation may order its
  // placeholders freely: the Japanese text names {2} before {1}.
  std::string result;
  for (const char* at = text; *at != '\0'; ++at) {
    // The tests run from left to right and stop at the first mismatch, so a "{" at the very end of
    // the text meets the terminating null in at[1] and nothing beyond it is read. A brace that
    // starts no placeholder is copied like other text.
    if (at[0] == '{' && at[1] >= '1' && at[1] <= '4' && at[2] == '}') {
      // Placeholders count from 1 and the array from 0: for "{3}", '3' - '1' is 2, which picks
      // numbers[2].
      result += std::to_string(numbers[at[1] - '1']);
      // Skips the digit and the closing brace's predecessor position; the loop's own step then
      // moves past the brace, three characters in all.
      at += 2;
    } else {
      // Copying byte by byte keeps UTF-8 text whole, since no byte of a multi-byte character
      // equals "{".
      result += *at;
    }
  }
  return result;
}

}  // namespace

// The whole code has to match, unlike findLanguageEntry, which accepts a prefix: "zh_TW" and "zh"
// find their own rows, while "de_DE" gets English. Alternative codes are not known here either, so
// Indonesian is found as "in" and not as "id". The reference stays good until the program ends,
// because it leads into a static vector that is never changed.
const PersonLines& PersonLines::of(const std::string& languageCode) {
  // Made when lines are first asked for, one a row of the table.
  static const std::vector<PersonLines> lines = [] {
    // Filled completely before it becomes the static vector, so no reference handed out can be
    // upset by the vector growing.
    std::vector<PersonLines> all;
    for (const Texts& texts : table)
      all.emplace_back(texts);
    return all;
  }();
  // Noted on the way through the rows, so that an unknown code needs no second search.
  const PersonLines* english = nullptr;
  for (const PersonLines& candidate : lines) {
    // An exact match returns at once; the fallback is used only after every row has been compared.
    if (languageCode == candidate.languageCode())
      return candidate;
    if (strcmp(candidate.languageCode(), englishCode) == 0)
      english = &candidate;
  }
  // Relies on the table having an "en" row. Without one this pointer would still be null for an
  // unknown code, so that row must stay.
  return *english;
}

// The code as the table row spells it, which is the key that of() compares.
const char* PersonLines::languageCode() const { return own->code; }

// Joins what is happening and what to do about it with "; ". In English: "ruvo: the answers are
// read from standard input, not from the terminal; run ruvo with </dev/tty to answer at the
// terminal".
std::string PersonLines::answersFromInput() const {
  return prefix + std::string(own->answersFromInput) + "; " + own->useTerminal;
}

// A second size is offered only when widerRows is above 0. In English, 24, 80, 0, 0 gives "ruvo:
// window too small: needs 24 rows at 80 columns", and 24, 80, 20, 100 adds ", or 20 at 100". With
// widerRows at 0 the shorter text is used, which has no {3} or {4}, so widerColumns is ignored.
std::string PersonLines::windowTooSmall(int rows, int columns, int widerRows,
                                        int widerColumns) const {
  // The order is that of the placeholders {1} to {4} in every row of the table; changing it here
  // would swap rows and columns in all languages.
  const int numbers[4] = {rows, columns, widerRows, widerColumns};
  return prefix + filledIn(widerRows > 0 ? own->windowTooSmallOrWider
                                         : own->windowTooSmall,
                           numbers);
}

// The parts come in a fixed order: cause, reason, refusal, advice. A read error with the reason
// "Input/output error" and no advice gives, in English, "ruvo: error reading standard input:
// Input/output error: the license agreement was not accepted".
std::string PersonLines::notAccepted(Cause cause, const std::string& reason,
                                     bool adviseTerminal) const {
  std::string line = prefix;
  // A further cause needs its own case and its own phrase in each row; without a case the line
  // would go straight from the prefix to the separator.
  switch (cause) {
    case Cause::endOfInput:
      line += own->endOfInput;
      break;
    case Cause::readError:
      line += own->readError;
      break;
    case Cause::writeError:
      line += own->writeError;
      break;
  }
  // An empty reason is left out together with its separator, as otherwise two colons would follow
  // each other.
  if (!reason.empty())
    line += ": " + reason;
  // Added whatever the cause, so the line always states the outcome as well as what led to it.
  line += std::string(": ") + own->notAccepted;
  // The caller decides whether the advice fits; it is the same phrase, after the same "; ", that
  // answersFromInput ends with.
  if (adviseTerminal)
    line += std::string("; ") + own->useTerminal;
  return line;
}
