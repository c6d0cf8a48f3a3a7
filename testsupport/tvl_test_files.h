// testsupport/tvl_test_files.h: whole files and lines for the tests (bytes as they are, no code
// page, no line-end translation). Plain C++: the core's tests use it without Qt.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace tvl::testing {

/// The whole file as bytes ("" when it cannot be read).
inline std::string readFileBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The lines of a text without their line ends (CR LF or LF); a last line without its end counts.
inline std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        from = end + 1;
    }
    return lines;
}

/// The lines of a file without their line ends (CR LF or LF); none when it cannot be read.
inline std::vector<std::string> readFileLines(const std::filesystem::path& p) { return linesOf(readFileBytes(p)); }

/// Writes the bytes as the whole file (replacing it), making its folder first; false when the
/// file cannot be written.
inline bool writeFileBytes(const std::filesystem::path& p, const std::string& bytes)
{
    std::error_code ec;
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    return bool(out);
}

/// Gives the owner write permission on `p` and, for a folder, on everything below it: a copy of a
/// read-only checkout's file keeps its mode, and a test's copy must be its own to change.
inline void makeWritable(const std::filesystem::path& p)
{
    namespace fs = std::filesystem;
    const auto add = [](const fs::path& q) {
        std::error_code ec;
        if (!fs::is_symlink(q, ec))
            fs::permissions(q, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    };
    add(p);
    std::error_code ec;
    if (fs::is_directory(p, ec) && !fs::is_symlink(p, ec)) {
        fs::permissions(p, fs::perms::owner_exec, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(p, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            add(it->path());
            if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_exec, fs::perm_options::add, ec);
        }
    }
}

/// Copies a sample file into `to` (replacing it), writable by the test whatever the sample's mode.
inline void copyFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    makeWritable(to);
}

/// Copies a sample folder with everything below it into `to` (made when missing); the copies are
/// writable by the test whatever the samples' mode.
inline void copyFolder(const std::filesystem::path& from, const std::filesystem::path& to)
{
    namespace fs = std::filesystem;
    // Folder by folder: a copied folder would keep a read-only mode, and nothing could be copied
    // into it.
    fs::create_directories(to);
    for (const fs::directory_entry& e : fs::directory_iterator(from)) {
        const fs::path target = to / e.path().filename();
        if (e.is_symlink())
            fs::copy_symlink(e.path(), target);
        else if (e.is_directory())
            copyFolder(e.path(), target);
        else
            fs::copy_file(e.path(), target, fs::copy_options::overwrite_existing);
    }
    makeWritable(to);
}

}  // namespace tvl::testing
