// bridge/ini_reader.cpp: INI reading over SimpleIni with code-page conversion of values.
#include "bridge/ini_reader.h"

// Values are taken as bytes and converted by the caller's code page, so SimpleIni converts nothing.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace bridge {

struct IniReader::Impl {
    CSimpleIniA ini;  // sections and keys without regard to case, as INI files are read
};

IniReader::IniReader() : impl_(std::make_unique<Impl>())
{
    impl_->ini.SetUnicode(false);
    impl_->ini.SetMultiKey(false);
}

IniReader::~IniReader() = default;

bool IniReader::Load(const std::string& path)
{
    impl_->ini.Reset();
    const std::optional<std::string> bytes = ReadFileBytes(path);
    return bytes && LoadText(*bytes);
}

std::optional<std::string> ReadFileBytes(const std::string& path)
{
    // Only a regular file: a folder opens as a stream here, and reading it throws.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    try {
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) return std::nullopt;
        return bytes;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool IniReader::LoadText(const std::string& bytes)
{
    impl_->ini.Reset();
    return impl_->ini.LoadData(bytes.data(), bytes.size()) >= 0;
}

std::optional<std::string> IniReader::Value(const std::string& section, const std::string& key, CodePage cp,
                                            size_t maxChars) const
{
    const char* v = impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    if (!v) return std::nullopt;
    QString text = QString::fromStdString(ToUtf8(v, cp));
    if (size_t(text.size()) > maxChars) text.truncate(qsizetype(maxChars));
    return text.toStdString();
}

std::string IniReader::ReadIniString(const std::string& section, const std::string& key, CodePage cp) const
{
    return Value(section, key, cp, kIniValueMax).value_or(std::string());
}

int IniReader::ReadIniInt(const std::string& section, const std::string& key) const
{
    return LeadingInt(ReadIniString(section, key, CodePage::cp866));
}

CodePage ProjectCodePage(const IniReader& project)
{
    std::string cp = Trim(project.ReadIniString("COMMONDATA", "CODEPAGE", CodePage::cp866));
    std::transform(cp.begin(), cp.end(), cp.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    if (cp == "866") return CodePage::cp866;
    if (cp == "UTF8") return CodePage::utf8;
    return CodePage::cp1251;
}

}  // namespace bridge
