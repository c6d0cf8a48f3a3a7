// servicebase/tvl_inifile.h: the INI file of the main program (project files, options files, settings,
// libraries). Keeps every line of the file as it stands and changes only the lines it writes.
//
// Semantics the program relies on:
//  - section and key names are found without regard to ASCII letter case;
//  - keys and values are trimmed of blanks and tabs when read; a value is never un-quoted or
//    un-escaped and keeps a trailing "; comment" (callers strip comments where they want to);
//  - lines whose first non-blank character is ";" are comments; they, blank lines, line ends and
//    lines of other shapes (for instance the classic table rows "=|...|" that share a project file
//    with its INI sections) survive every read and write untouched;
//  - the bytes of names and values pass unchanged, so one file can mix code pages (option sections
//    in 866, model sections in the project's code page): the class never converts text.
// Reading and writing the same data again gives the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tvl {

class TIniFile {
public:
    enum class LineEnd { CRLF, LF };
    enum class LoadStatus { ok, missing, unreadable };

    /// An empty file in memory; new lines end with CR LF unless told otherwise.
    TIniFile() = default;
    /// Reads the file (see load). A missing file gives an empty INI bound to that name.
    explicit TIniFile(std::string fileName);

    // --- the file as a whole --------------------------------------------------------------
    /// Replaces the content with the file's bytes and remembers the name for updateFile().
    LoadStatus load(const std::string& fileName);
    /// Replaces the content with the given bytes (the entry point of the fuzz target).
    void loadFromBytes(std::string_view bytes);
    /// The content as bytes, every line with its own line end as read or written.
    std::string toBytes() const;
    /// Writes the content to the file atomically (a temporary file beside it, then a rename).
    bool saveToFile(const std::string& fileName) const;
    /// saveToFile with the name given to the constructor or to load().
    bool updateFile() const;
    const std::string& fileName() const { return m_fileName; }
    void setFileName(std::string name) { m_fileName = std::move(name); }

    /// The line end of new lines: that of the first line end of the loaded bytes, else CR LF.
    LineEnd lineEnd() const { return m_lineEnd; }
    void setLineEnd(LineEnd e) { m_lineEnd = e; }

    // --- reading ---------------------------------------------------------------------------
    bool sectionExists(std::string_view section) const;
    bool valueExists(std::string_view section, std::string_view key) const;
    /// The value of the first such key in the first such section, or `def` when there is none.
    std::string readString(std::string_view section, std::string_view key, std::string_view def) const;
    /// The value read as a decimal integer (blanks around it allowed), else `def`.
    long readInteger(std::string_view section, std::string_view key, long def) const;
    /// The value read as a real with "." as the decimal separator, else `def`.
    double readFloat(std::string_view section, std::string_view key, double def) const;
    /// A flag: an integer other than 0 is true; a value that is no integer gives `def`.
    bool readBool(std::string_view section, std::string_view key, bool def) const;
    /// A binary value written by writeBinary (two hexadecimal digits per byte); nullopt when the
    /// key is missing or the value is not such a text.
    std::optional<std::string> readBinary(std::string_view section, std::string_view key) const;

    /// The section names in file order (a name repeated in the file is listed once).
    std::vector<std::string> readSections() const;
    /// The key names of the section in order, as spelled in the file.
    std::vector<std::string> readSection(std::string_view section) const;
    /// The section's lines as "key=value" (trimmed key and value), in order, repeated keys kept;
    /// a line of another shape comes back trimmed; blank lines are left out, and comment lines
    /// too unless `withComments`.
    std::vector<std::string> readSectionRaw(std::string_view section, bool withComments = false) const;
    /// The section's key/value pairs in order, repeated keys kept.
    std::vector<std::pair<std::string, std::string>> readSectionValues(std::string_view section) const;

    // --- writing ---------------------------------------------------------------------------
    /// Sets the value of the first such key (keeping the key's spelling and its line end), or
    /// adds "key=value" after the last entry of the section, or a new section at the end of the
    /// file. The value is written as given. Refused (false, nothing written) when the section,
    /// key or value holds a line break, the key is empty or holds "=", or the section name holds
    /// "]": such text would add lines of its own to the file (a file name with a line break
    /// could otherwise plant options for the calculation core).
    bool writeString(std::string_view section, std::string_view key, std::string_view value);
    bool writeInteger(std::string_view section, std::string_view key, long value);
    bool writeBool(std::string_view section, std::string_view key, bool value);
    /// Writes bytes as two upper-case hexadecimal digits each.
    bool writeBinary(std::string_view section, std::string_view key, std::string_view bytes);
    /// Removes every section of that name with all its lines.
    void eraseSection(std::string_view section);
    /// Removes every line of that key in every section of that name.
    void deleteKey(std::string_view section, std::string_view key);
    /// Empties the content (the file name is kept).
    void clear();

private:
    enum class Kind : std::uint8_t { blank, comment, section, entry, other };
    struct Line {
        std::string text;  ///< the line without its line end, bytes as read
        std::string end;   ///< "\r\n", "\n", "\r" or "" (last line without a line end)
        Kind kind = Kind::blank;
        std::string name;   ///< section name or key, trimmed
        std::string value;  ///< value of an entry, trimmed
    };
    static Line parseLine(std::string text, std::string end);
    std::string newLineEnd() const { return m_lineEnd == LineEnd::CRLF ? "\r\n" : "\n"; }
    /// [first, last) line ranges of the bodies of every section of that name.
    std::vector<std::pair<std::size_t, std::size_t>> sectionRanges(std::string_view section) const;
    const Line* findEntry(std::string_view section, std::string_view key) const;

    std::vector<Line> m_lines;
    std::string m_fileName;
    LineEnd m_lineEnd = LineEnd::CRLF;
};

/// Compares two names as the INI layer does: equal when they differ only in ASCII letter case.
bool iniSameName(std::string_view a, std::string_view b);

}  // namespace tvl
