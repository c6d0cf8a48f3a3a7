// core/base/inifile.h: the options-file reader of the core (one INI section at a time).
//
// loadini copies the lines of one section into the section buffer: a header line as NUL, the
// header text and byte 255; every other kept line as its text and byte 255; a NUL at the end.
// Getters find a key only at the start of a line directly followed by "=". Nothing is
// converted: the file is code page 866 and is taken byte for byte.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace core {

inline constexpr std::size_t kIniLineLen = 20000;   ///< a line is cut at this length
inline constexpr std::size_t kIniValueLen = 20000;  ///< length of a returned value
inline constexpr char kIniSep = '\xFF';             ///< ends every stored line

/// The options file as the run read it: the run's steps load its sections one at a time, several
/// times each, and the file (which the core never writes) is read once and each section stored
/// once.
struct ini_file_read {
    std::string name;                             ///< the file read, empty when none yet
    std::string bytes;                            ///< its contents
    std::map<std::string, std::string> sections;  ///< the section buffer of each section loaded
};

/// Where each key's lines begin in a section buffer: the getters of a run ask for a hundred keys
/// or so, and a search of the whole buffer for each of them took most of the reading of the
/// options. Made at the first key asked of a buffer's text, for that text only.
struct ini_key_index {
    std::string text;  ///< the section buffer the positions are of
    /// Per text between a stored line's separator and the first "=" after it: the positions of
    /// those separators, in their order.
    std::unordered_map<std::string, std::vector<std::size_t>> lines;
};

/// The section buffer and the name of the file last loaded.
struct ini_state {
    std::string com_wrk_1_1_2015;  ///< stored section text, ended by NUL
    std::string currentoptonsfilename = std::string(260, ' ');
    ini_file_read file;  ///< the file last read whole
    /// The key positions of the section buffers read lately (the run's steps go between its
    /// sections); each is checked against the buffer's text before it is used.
    mutable std::vector<ini_key_index> key_indexes;
    /// "KEY=value" of every number that could not be read (the getter gave its default): the run
    /// reports them rather than calculating with defaults the user never chose.
    mutable std::vector<std::string> unreadable_values;
};

/// Stores the lines of the section (all sections when `section` is NUL and blanks); returns
/// the number of characters stored, 0 when nothing, -1 when the file cannot be opened. The file
/// is read at the first load from it; a file that cannot be read is tried again at every load.
/// The stored text is not limited to 16-bit positions: long option texts are normal.
std::int32_t loadini(ini_state& ini, std::string_view file_name, std::string_view section);
/// The same over the file's bytes (the entry point of the fuzz target).
std::int32_t loadini_text(ini_state& ini, std::string_view bytes, std::string_view section);

/// The key's value (everything after the first "=" of its line), or the default; blank-padded
/// to 20000.
std::string getini(const ini_state& ini, std::string_view section, std::string_view key, std::string_view def);
/// The same value blank-padded or cut to `len` (without making the 20000-byte text first).
std::string getini(const ini_state& ini, std::string_view section, std::string_view key, std::string_view def,
                   std::size_t len);
/// The value as an integer read from its first 6 characters; the default when missing, "*",
/// unreadable or outside -32768..32767 (the last two are noted in `unreadable_values`).
std::int16_t getiniint(const ini_state& ini, std::string_view section, std::string_view key, std::int16_t def);
/// The value as a real read from its first 19 characters; "25" reads as 25.0; an unreadable
/// value gives the default and is noted in `unreadable_values`.
float getinireal(const ini_state& ini, std::string_view section, std::string_view key, float def);

}  // namespace core
