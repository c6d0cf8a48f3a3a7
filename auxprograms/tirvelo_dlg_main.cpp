// tirvelo_dlg_main.cpp: the program TIRVELO_DLG: one message dialog from the command line
//   TIRVELO_DLG [caption [message [kind [seconds]]]]
// ("#" in the message breaks the line; kind 0 warning, 1 error, other Yes/No/Cancel; seconds
// > 0 a countdown, < 0 shown without waiting). The exit status is the answer: 1 "Понятно",
// 11 "Закрыть", 6 "Да", 7 "Нет", 2 "Отмена" or Esc or the close button, 6 when the countdown
// runs out or seconds are negative, 0 when the window is closed during a countdown. Answers
// are 0 to 11, so the 8-bit exit status carries them unchanged.
#include "auxprograms/aux_program_start.h"
#include "auxprograms/tnvx_dialogs.h"

#include <QApplication>

namespace {

const char kUsage[] =
    "TIRVELO_DLG: окно сообщения системы «A'TIRVELO-Норлит ВХ»; ответ пользователя - статус завершения\n"
    "Использование: TIRVELO_DLG [заголовок [сообщение [вид [секунды]]]]\n"
    "  заголовок  текст сообщения, когда сообщение не задано (\"#\" - заголовок по умолчанию)\n"
    "  сообщение  текст; \"#\" переводит строку\n"
    "  вид        0 предупреждение (\"Понятно\"), 1 ошибка (\"Закрыть\"), иначе вопрос (\"Да\", \"Нет\", \"Отмена\")\n"
    "  секунды    > 0 обратный отсчет, < 0 окно без ожидания ответа\n"
    "Статус: 1 \"Понятно\", 11 \"Закрыть\", 6 \"Да\" (и конец отсчета), 7 \"Нет\", 2 \"Отмена\" или Esc,\n"
    "  0 окно закрыто во время отсчета\n"
    "  --help     эта справка\n"
    "  --version  версия программы\n";

}  // namespace

int main(int argc, char* argv[])
{
    if (aux::AnswerConsoleQuestion(argc, argv, "TIRVELO_DLG", TVL_VERSION_TEXT, kUsage)) return 0;
    // The arguments are the program's, as given: Qt takes none of them as its own option.
    int qtArgc = 1;
    char* qtArgv[2] = {};
    const QStringList args = aux::ProgramArguments(argc, argv, qtArgc, qtArgv);
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("TIRVELO_DLG"));
    aux::InstallQtTranslations(app);
    // The container holds the glyphs and the countdown; it is never shown.
    aux::Tfrm_Dialogs_Container frm_Dialogs_Container;
    // The answer is the exit status; the window loop is never entered.
    return aux::runMessageDialogProgram(args, frm_Dialogs_Container);
}
