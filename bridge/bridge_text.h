// bridge/bridge_text.h: texts of the bridge: its command line, file kinds, path joining, code
// pages at the file boundary and the number conversions of its readers.
//
// Inside the bridge every text is UTF-8; bytes of a file in code page 866 or 1251 are converted
// where they are read. Numbers are read with "." whatever the locale.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bridge {

// The texts between successive pairs of double quotes, each trimmed of blanks; empty texts are
// dropped, text outside the pairs is ignored and an unpaired last quote ends the split.
std::vector<std::string> SplitQuoted(const std::string& text);

// The arguments of a whole command line: the program path comes first (the first quoted text
// when the line begins with a quote, else the text up to the first blank) and is left out; the
// rest is split by SplitQuoted.
std::vector<std::string> SplitCommandLine(const std::string& line);

// The command line of this process as one text, as the system that starts the bridge built it:
// the elements joined by single blanks, an element holding a blank and no quote put in quotes.
std::string CommandLineText(const std::vector<std::string>& argv);

enum class FileKind { unknown = 0, drawing = 1, list = 2 };

// "frw"/"FRW" a drawing, "frwlist"/"FRWLIST" a list file, by the text after the last '.' (which
// must not be the first character); anything else, mixed case included, unknown.
FileKind GetFileKind(const std::string& path);

// folder + "/" + name without doubling the separator; an empty folder gives the name.
std::string JoinPath(const std::string& folder, const std::string& name);

enum class CodePage { cp866, cp1251, utf8 };

// Bytes of a file in `cp` as UTF-8.
std::string ToUtf8(const std::string& bytes, CodePage cp);

// The usual decimal conversion of the leading characters: blanks, a sign, digits; no number
// gives 0 (atoi), values beyond 32 bits are clamped.
int LeadingInt(const std::string& text);

// The whole text (trimmed) as a number; none when it is not one. A leading '+' is accepted.
std::optional<int> WholeInt(const std::string& text);
std::optional<double> WholeDouble(const std::string& text);

// The text without leading and trailing whitespace (blanks, tabs, CR and LF).
std::string Trim(const std::string& s);

// Replaces each "%s" and "%d" in order by the texts given.
std::string Format(std::string pattern, const std::vector<std::string>& args);

}  // namespace bridge
