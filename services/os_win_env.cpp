// services/os_win_env.cpp: see the header.
#include "services/os_win_env.h"

#include "services/tvl_environment_registry.h"
#include "services/tvl_linux_wine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/utsname.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cstdlib>
#include <memory>

namespace tvl {

// Answers questions about the host: the kernel release comes from uname, processes from the
// numeric folders under procDir, windows from the X server's client list. The bit width is the
// pointer size of this build, so a 32-bit build reports 32 on a 64-bit kernel too. Environment
// variables take two routes: SetEnvVarValue changes the running process, while
// SetGlobalEnvironment only writes to the settings store, from which ApplyUserEnvironment copies
// the variables the process lacks.
bool IsWindows64() { return sizeof(void*) == 8; }

TOSbits getOSbits() { return IsWindows64() ? TOSbits::OS64 : TOSbits::OS32; }

QString GetWinVer()
{
    QString name = GetLongLinuxNameAndVersion();
    // Takes off one pair of enclosing quotes; the size test keeps a single quote character from
    // counting as both ends.
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    if (name.isEmpty() || name == QLatin1String("linux")) return QStringLiteral("Linux");
    return name;
}

// The numbers are taken from the kernel release in order, whatever separates them:
// "6.8.0-45-generic" gives major 6, minor 8, build 0 and platformId 45. Missing numbers, or a
// failing uname, leave the defaults of the structure.
TOSVersionInfo GetWinVerExt()
{
    TOSVersionInfo v;
    utsname u{};
    if (uname(&u) != 0) return v;
    v.csd = QString::fromLocal8Bit(u.release);
    const QStringList parts = v.csd.split(QRegularExpression(QStringLiteral("[^0-9]+")), Qt::SkipEmptyParts);
    if (parts.size() > 0) v.major = parts[0].toInt();
    if (parts.size() > 1) v.minor = parts[1].toInt();
    if (parts.size() > 2) v.build = parts[2].toInt();
    if (parts.size() > 3) v.platformId = parts[3].toInt();
    return v;
}

QString GetFullLongOSversion()
{
    const TOSVersionInfo v = GetWinVerExt();
    QString bits;
    switch (getOSbits()) {
    case TOSbits::OS32: bits = QStringLiteral("32"); break;
    case TOSbits::OS64: bits = QStringLiteral("64"); break;
    case TOSbits::OSunknown: bits = QStringLiteral("Unknown bits"); break;
    }
    QString s = GetWinVer() + QLatin1Char(' ') + bits + QLatin1Char(' ') +
                QStringLiteral("%1.%2.%3.%4").arg(v.major).arg(v.minor).arg(v.build).arg(v.platformId);
    if (Is_running_on_wine())
        s += QStringLiteral(" Wine ") + GetWineVersion() + QLatin1Char(' ') + GetLongLinuxNameAndVersion();
    return s;
}

// A name with a slash is compared with the full target of the exe link, a bare name with the
// process name or the file name of that target, both without regard to case. The calling process
// is not left out, so it is found under its own name.
bool FindAppByExe(const QString& exeName, const QString& procDir)
{
    const QString wanted = exeName.toUpper();
    const QString wantedFile = QFileInfo(exeName).fileName().toUpper();
    const bool fullPath = exeName.contains(QLatin1Char('/'));
    const QStringList pids = QDir(procDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        // The folder of processes also holds entries such as "sys" and "self"; only numeric names
        // are processes.
        bool isNumber = false;
        pid.toLongLong(&isNumber);
        if (!isNumber) continue;
        const QString base = procDir + QLatin1Char('/') + pid;
        const QString exe = QFileInfo(base + QStringLiteral("/exe")).symLinkTarget();
        if (fullPath) {
            if (!exe.isEmpty() && exe.toUpper() == wanted) return true;
            continue;
        }
        // Both sources are needed: the kernel cuts comm to 15 characters, so longer names match
        // only through the exe link, and that link is unreadable for many processes of other
        // users.
        QFile comm(base + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly)) {
            const QString name = QString::fromUtf8(comm.readAll()).trimmed().toUpper();
            if (!name.isEmpty() && name == wantedFile) return true;
        }
        if (!exe.isEmpty() && QFileInfo(exe).fileName().toUpper() == wantedFile) return true;
    }
    return false;
}

namespace {

// An id of 0 means no match, since X gives no window that number.
struct WindowMatch {
    quint64 id = 0;
    QString title;
};

/// Walks the managed top-level windows through the window manager's client list.
WindowMatch findWindow(const QString& mask)
{
    WindowMatch found;
    // An empty mask is refused because every title contains the empty text.
    if (mask.isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY")) return found;
    const QByteArray upperMask = mask.toLatin1().toUpper();
    int screen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    // A failed connection still comes back as an object, which has to be released with
    // xcb_disconnect.
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return found;
    }
    xcb_ewmh_connection_t ewmh{};
    if (!xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(c, &ewmh), nullptr)) {
        xcb_disconnect(c);
        return found;
    }
    xcb_ewmh_get_windows_reply_t list{};
    if (xcb_ewmh_get_client_list_reply(&ewmh, xcb_ewmh_get_client_list(&ewmh, screen), &list, nullptr)) {
        const quint32 ownPid = quint32(getpid());
        // The search stops at the first match in the order of the client list, by convention the
        // oldest window first.
        for (quint32 i = 0; i < list.windows_len && !found.id; ++i) {
            const xcb_window_t w = list.windows[i];
            uint32_t pid = 0;
            if (xcb_ewmh_get_wm_pid_reply(&ewmh, xcb_ewmh_get_wm_pid(&ewmh, w), &pid, nullptr) && pid == ownPid)
                continue;  // never the program's own windows
            xcb_get_property_reply_t* transient = xcb_get_property_reply(
                c, xcb_get_property(c, 0, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1), nullptr);
            // The length is checked before the value is read, because a window without the
            // property gives a reply with no data. An owner of XCB_NONE counts as no owner.
            const bool owned = transient && xcb_get_property_value_length(transient) >= int(sizeof(xcb_window_t)) &&
                               *static_cast<xcb_window_t*>(xcb_get_property_value(transient)) != XCB_NONE;
            free(transient);
            if (owned) continue;  // owned windows are dialogs of another window
            xcb_get_window_attributes_reply_t* attr =
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
            // Unmapped windows are passed over, which with many window managers includes minimized
            // ones.
            const bool viewable = attr && attr->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attr);
            if (!viewable) continue;
            QString title;
            xcb_ewmh_get_utf8_strings_reply_t name{};
            if (xcb_ewmh_get_wm_name_reply(&ewmh, xcb_ewmh_get_wm_name(&ewmh, w), &name, nullptr)) {
                // The name is not null-terminated, so its length is passed, and it is copied into
                // the QString before the reply is released.
                title = QString::fromUtf8(name.strings, int(name.strings_len));
                xcb_ewmh_get_utf8_strings_reply_wipe(&name);
            }
            // Only the EWMH name is asked for, so a window that sets just the older WM_NAME is
            // skipped here.
            if (title.isEmpty()) continue;
            // At most 256 characters of a title are compared, as the program always did.
            if (title.left(256).toLatin1().toUpper().contains(upperMask)) {
                found.id = w;
                found.title = title;
            }
        }
        xcb_ewmh_get_windows_reply_wipe(&list);
    }
    xcb_ewmh_connection_wipe(&ewmh);
    xcb_disconnect(c);
    return found;
}

}  // namespace

quint64 FindApp(const QString& mask) { return findWindow(mask).id; }

// Searches anew, so when windows change between the calls this title may belong to another window
// than the id from FindApp.
QString FindFullAppWindowTitle(const QString& mask) { return findWindow(mask).title; }

QString GetEnvProgramFilesDir() { return folderOfWindowsVar(QStringLiteral("ProgramW6432")); }

// Changes this process and the children it starts later. An "=" in the name is refused because it
// separates name and value in the environment. The value is read back, so true means that the text
// also survived the conversion to bytes and back.
bool SetEnvVarValue(const QString& name, const QString& value)
{
    if (name.isEmpty() || name.contains(QLatin1Char('='))) return false;
    if (::setenv(name.toLocal8Bit().constData(), value.toUtf8().constData(), 1) != 0) return false;
    return qEnvironmentVariable(name.toLocal8Bit().constData()) == value;
}

// Only the user's own variables can be stored; a call with User false fails at once. The running
// process does not see the new value through this call.
bool SetGlobalEnvironment(TSettingsStore& store, const QString& name, const QString& value, bool User)
{
    if (!User || name.isEmpty() || name.contains(QLatin1Char('='))) return false;
    if (!store.writeString(HKey::CurrentUser, kUserEnvironmentKey, name, value)) return false;
    const auto back = store.readValue(HKey::CurrentUser, kUserEnvironmentKey, name);
    return back && back->text == value;
}

// A variable the process already has wins over the stored one, even when it is set but empty.
// Values of a kind other than string are skipped.
void ApplyUserEnvironment(const TSettingsStore& store)
{
    for (const QString& name : store.valueNames(HKey::CurrentUser, kUserEnvironmentKey)) {
        if (qEnvironmentVariableIsSet(name.toLocal8Bit().constData())) continue;
        const auto v = store.readValue(HKey::CurrentUser, kUserEnvironmentKey, name);
        if (v && v->kind == TSettingsStore::Kind::string)
            ::setenv(name.toLocal8Bit().constData(), v->text.toUtf8().constData(), 0);
    }
}

// Tests the effective user, so a program started through sudo counts as admin.
bool IsAdmin() { return geteuid() == 0; }

bool UserHasProcess(uint uid, const QString& procDir)
{
    for (const QString& pid : QDir(procDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        pid.toLongLong(&isNumber);
        if (!isNumber) continue;
        QFile status(procDir + QLatin1Char('/') + pid + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly)) continue;  // the process has ended meanwhile
        // Read whole: a file of /proc reports no size, so it is never "at its end" before reading.
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (!line.startsWith("Uid:")) continue;
            // The line lists the real, effective, saved and file system ids, separated by tabs.
            // simplified turns the tabs into single blanks, so the first item is the real user id.
            const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
            bool ok = false;
            // ok is tested after the conversion has set it; without it an unreadable number, which
            // converts to 0, would count as a process of root.
            if (!ids.isEmpty() && ids.first().toUInt(&ok) == uid && ok) return true;
            break;
        }
    }
    return false;
}

}  // namespace tvl
