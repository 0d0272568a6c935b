// Files and folders: whole-file reads, atomic whole-file writes, folders, and
// the program's text files.
//
// Every path goes through paths::resolve, so "sys\core\cmd.lst" and names in
// the wrong case find the existing file. Files the program rewrites (settings,
// maps, ban lists, statistics) are written to a temporary file beside them,
// flushed to disk and renamed over the old one: a failed write leaves the old
// file as it was. Text files hold one byte per character; a line ends at LF, a
// zero byte or the end of the file, CR is dropped wherever it stands, and
// written lines end with CR LF. Nothing here throws; failures return false,
// -1 or an empty result.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fw::files {

// What filetype() finds.
constexpr int nofile = 0, isfile = 1, isfolder = 2;

// 0 when nothing is there (or something that is neither), 1 for a file, 2 for
// a folder.
int filetype(const std::string& path);
// The size in bytes, -1 when the path is not a file.
int64_t filesize(const std::string& path);
// The modification time in seconds since 1970, -1 when nothing is there.
int64_t filetime(const std::string& path);

// Reads a whole file, byte for byte. False (and `out` empty) when it cannot,
// or when it holds more than `maxsize` bytes (refused before anything of it
// is read when its size is known).
bool readfile(const std::string& path, std::string& out, size_t maxsize = SIZE_MAX);

// Writes a whole file atomically. `mode` sets the permission bits (0600 for
// files that hold passwords); -1 keeps those of the file being replaced, or
// gives a new file the usual 0666 less the umask. False on any failure, with
// the old file untouched and no temporary file left behind.
bool writefile(const std::string& path, std::string_view data, int mode = -1);
// Test seam, not a user feature: the next atomic write (writefile, copyfile,
// a rewriting LineWriter's close) to reach the stage named fails there, as a
// full disk (data) or a folder that takes no new names (rename) would make
// it fail: false, the old file untouched, no temporary file left. With
// `append`, the next write of an appending LineWriter fails as on a full
// disk instead: nothing of it reaches the file. With `appendtorn` that write
// reaches the file only in part (its first half), as on a disk that fills in
// the middle of a line. Only that one write fails; none clears a fault that
// is still pending.
enum class Writefault { none, data, rename, append, appendtorn };
void test_failnextwrite(Writefault where);

// Appends to a file, creating it when missing (logs, download lists).
bool appendfile(const std::string& path, std::string_view data);

// True when the path, or a folder on the way to it, is a symbolic link (as
// resolve() finds the path): a received file is never written through one.
bool haslink(const std::string& path);

// Creates a folder; with `parents` also every missing folder above it. True
// when the folder exists afterwards.
bool createfolder(const std::string& path, bool parents = false);
// Deletes a file. True when it was deleted.
bool deletefile(const std::string& path);
// Renames a file within its file system, replacing what `to` names. True
// when it was renamed.
bool renamefile(const std::string& from, const std::string& to);
// Deletes an empty folder, or with `recursive` the folder and everything in
// it (symbolic links are removed, never followed). True when it is gone.
bool deletefolder(const std::string& path, bool recursive = false);
// Copies a file's contents and permission bits to `to` (written atomically).
bool copyfile(const std::string& from, const std::string& to);
// The names in a folder without "." and "..", sorted without regard to ASCII
// case (ties in byte order). Empty when the folder cannot be read.
std::vector<std::string> listfolder(const std::string& path);

// The next line of `data` from `pos` by the text-file rules above; `pos`
// moves past the line's end. Callers stop when `pos` reaches data.size().
std::string nextline(const std::string& data, size_t& pos);

// Reads a text file line by line:
//   LineReader r; if (r.open(path)) while (!r.eof()) use(r.readline());
// A last line without its line end is still a line; a file that ends with a
// line end has no empty line after it.
class LineReader {
  public:
    bool open(const std::string& path);
    bool isopen() const { return opened; }
    bool eof() const { return pos >= data.size(); }
    std::string readline();
    void close();

  private:
    std::string data;
    size_t pos = 0;
    bool opened = false;
};

// What LineWriter::openappend found at the name.
enum class Openresult {
    opened,  // the writer is open
    missing, // nothing has the name (only when not opening afresh)
    taken,   // something has the name that is not to be written to: a file
             // already there (when opening afresh), a symbolic link (even a
             // dangling one), a folder, a pipe
    failed   // anything else: a folder that takes no new names, a full disk
};

// Writes a text file with CR LF line ends. A rewrite collects the text and
// replaces the file atomically at close(); an append writes through to the end
// of the file at once (for logs, which must keep their lines if the program
// stops). close() reports whether everything reached the file; the destructor
// closes a writer that is still open.
//
// An append that a full disk cuts short may leave part of its text in the
// file: the writer's next text then starts with a line end, so that a torn
// line is never glued to the next one.
class LineWriter {
  public:
    LineWriter() = default;
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;
    ~LineWriter();

    // `mode` as for writefile (rewrite only).
    bool open(const std::string& path, bool append = false, int mode = -1);
    // Opens an appending writer that never writes through a symbolic link at
    // the name. With `fresh` it creates the file, and finds the name taken
    // when anything has it already, so that two programs never both take one
    // name for a new file of their own; without, it opens only a regular
    // file that is there.
    Openresult openappend(const std::string& path, bool fresh);
    bool isopen() const { return opened; }
    // Whether the open append's file is still the one its path names: false
    // once it was deleted, renamed or replaced (and for a rewrite).
    bool stillat() const;
    // The open append's file size in bytes, with what other writers added to
    // it; -1 when it cannot be read (and for a rewrite).
    int64_t size() const;
    // Text as it is, or text and CR LF. An append reports whether the text
    // reached the file (a log counts what a full disk lost); a rewrite only
    // collects it and reports true while open.
    bool write(std::string_view text);
    bool writeline(std::string_view text);
    bool close();

  private:
    std::string path;
    std::string buffer;
    int fd = -1;
    int filemode = -1;
    bool append = false;
    bool opened = false;
    bool failed = false;
    bool torn = false; // an append was cut short after part of it reached the file
};

} // namespace fw::files
