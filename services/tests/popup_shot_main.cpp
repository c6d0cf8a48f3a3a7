// services/tests/popup_shot_main.cpp: shows the standard timed pop-up and saves a picture of it
// while it counts down. Usage: tvl_popup_shot <out.png>. Exit 0 when the pop-up ran out by itself
// and the picture was saved. With --fatal instead of a file name it shows an error-table message
// whose action ends the program, answering each window at once.
#include "services/tvl_dialogs_widget.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    tvl::QtMessageWindowPort port;
    tvl::ImmediateExitPort exitPort;
    tvl::TMessageService svc(port, exitPort);
    if (out == QStringLiteral("--fatal")) {
        QObject::connect(&port, &tvl::QtMessageWindowPort::modalShown, &port,
                         [](tvl::Tfrm_dialogs* w) { w->reject(); });
        svc.ShowTIRVELO_ERRMSG(tvl::ierrBadTIRVELO_INI, QStringLiteral("TIRVELO.INI"));
        return 0;  // not reached: the message ends the program
    }
    bool saved = false;
    QObject::connect(&port, &tvl::QtMessageWindowPort::modalShown, &port, [&](tvl::Tfrm_dialogs* w) {
        QTimer::singleShot(400, w, [&, w] { saved = w->grab().save(out, "PNG"); });
    });
    const int r =
        svc.ShowTIRVELO_PopUp(QStringLiteral("«A'TIRVELO-Норлит ВХ»"),
                              QStringLiteral("Модель интеграции с Таврик успешно обновлена."), tvl::popUp_period);
    return (r == tvl::mr::TimeOut && saved) ? 0 : 1;
}
