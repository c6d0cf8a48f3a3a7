// testsupport/tvl_file_permissions.h: file permissions that hold for whoever runs the tests.
// Root passes every permission check through two capabilities (overriding read, write and search
// permissions); a test of an unreadable file or a read-only folder takes them away from its own
// thread while it runs, so it tests the same case as root and as an ordinary user.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tvl::testing {

/// While it lives, the calling thread checks file permissions as an ordinary user does, root
/// included (the capabilities stay permitted and come back at its end). For anyone else it
/// changes nothing.
class FilePermissionsHold {
public:
    FilePermissionsHold()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0) return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_changed = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~FilePermissionsHold()
    {
        if (m_changed) ::syscall(SYS_capset, &m_header, m_saved);
    }
    FilePermissionsHold(const FilePermissionsHold&) = delete;
    FilePermissionsHold& operator=(const FilePermissionsHold&) = delete;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_changed = false;
};

}  // namespace tvl::testing
