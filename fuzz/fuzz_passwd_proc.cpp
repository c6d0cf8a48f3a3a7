// fuzz/fuzz_passwd_proc.cpp: any bytes as the user list (/etc/passwd) of the multi-user setup and
// as a process's name under /proc for the running-program check.
#include "fuzz/fuzz_support.h"
#include "services/os_win_env.h"
#include "services/userselectnt.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string passwd = tvl::fuzz::inputFile("passwd", data, size);
    (void)tvl::readUserProfiles(QString::fromStdString(passwd));
    QStringList names, sids;
    (void)tvl::GetHKLM_ProfileListRegistrySIDs(names, sids, QString::fromStdString(passwd));

    const auto proc = tvl::fuzz::scratchFolder() / "proc";
    std::filesystem::create_directories(proc / "4242");
    std::filesystem::copy_file(passwd, proc / "4242" / "comm", std::filesystem::copy_options::overwrite_existing);
    (void)tvl::FindAppByExe(QStringLiteral("dimsolv-Q"), QString::fromStdString(proc.string()));
    return 0;
}
