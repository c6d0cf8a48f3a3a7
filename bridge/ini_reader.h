// bridge/ini_reader.h: the bridge's reading of INI files (the options file and the project file).
//
// A thin reader over SimpleIni: the file is taken as bytes, sections and keys are compared
// without regard to case, and a value is converted from the code page the caller names to UTF-8
// and cut to the length the caller allows. A file that cannot be read reads as empty.
#pragma once

#include "bridge/bridge_text.h"

#include <memory>
#include <optional>
#include <string>

namespace bridge {

class IniReader {
public:
    IniReader();
    ~IniReader();

    // Reads the file; false when it cannot be read (every value is then missing).
    bool Load(const std::string& path);
    // Reads INI text given as bytes (for tests and fuzzing).
    bool LoadText(const std::string& bytes);

    // The value as it stands in the file (trimmed by the INI layer), or none when the key is
    // missing; at most `maxChars` characters after conversion from `cp`.
    std::optional<std::string> Value(const std::string& section, const std::string& key, CodePage cp,
                                     size_t maxChars) const;

    // The value as text, empty when missing (at most 259 characters).
    std::string ReadIniString(const std::string& section, const std::string& key, CodePage cp) const;
    // The value by the usual decimal conversion; a missing or empty value gives 0.
    int ReadIniInt(const std::string& section, const std::string& key) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The bytes of a regular file, or none when it is no regular file or cannot be read (never throws).
std::optional<std::string> ReadFileBytes(const std::string& path);

// The longest value the bridge reads from the options file.
inline constexpr size_t kIniValueMax = 259;
// The longest [dimsPARAM] value the bridge reads from the project file.
inline constexpr size_t kIniLongValueMax = 1023;

// The code page of a project file's model sections: the key CODEPAGE of section COMMONDATA,
// "866", "1251" or "UTF8" in any case; another or no value means 1251.
CodePage ProjectCodePage(const IniReader& project);

}  // namespace bridge
