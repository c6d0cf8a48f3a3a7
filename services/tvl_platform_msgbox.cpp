// services/tvl_platform_msgbox.cpp: see the header.
#include "services/tvl_platform_msgbox.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace tvl {

// Turns a flags word into a message box and the pressed button into a number: 1 for OK, 2 for
// Cancel, 6 for Yes, 7 for No. Without a QApplication nothing is asked, and a fixed answer is
// returned after the text is printed. platformMessageBox() wraps this for callers that need no
// answer.
int QtPlatformMessageBox::show(const QString& caption, const QString& msg, int flags)
{
    if (flags < 0) flags = 0;
    // The low four bits choose the buttons and the next four the icon; 0x24 splits into buttons 4
    // and icon 0x20.
    const int buttons = flags & 0x0F;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s\n%s\n", caption.toUtf8().constData(), msg.toUtf8().constData());
        // A question nobody can see is answered No, so it never counts as consent.
        return buttons == mb::YESNO || buttons == mb::YESNOCANCEL ? 7 : 1;
    }
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (flags & 0xF0) {
    case mb::ICONERROR: icon = QMessageBox::Critical; break;
    case mb::ICONQUESTION: icon = QMessageBox::Question; break;
    case mb::ICONWARNING: icon = QMessageBox::Warning; break;
    case mb::ICONINFORMATION: icon = QMessageBox::Information; break;
    default: break;
    }
    QMessageBox::StandardButtons sb = QMessageBox::Ok;
    if (buttons == mb::OKCANCEL) sb = QMessageBox::Ok | QMessageBox::Cancel;
    if (buttons == mb::YESNOCANCEL) sb = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    if (buttons == mb::YESNO) sb = QMessageBox::Yes | QMessageBox::No;
    QMessageBox box(icon, caption, msg, sb);
    switch (box.exec()) {
    case QMessageBox::Cancel: return 2;
    case QMessageBox::Yes: return 6;
    case QMessageBox::No: return 7;
    default: return 1;
    }
}

TShowMessage platformMessageBox()
{
    // The box is created inside each call, so the returned function captures nothing and may be
    // kept for any time.
    return [](const QString& caption, const QString& text) {
        QtPlatformMessageBox box;
        box.show(caption, text, mb::OK);
    };
}

}  // namespace tvl
