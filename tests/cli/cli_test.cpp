// quobrix-cli as a script meets it: every case starts the program with its
// arguments, standard input from a file and its output in files, and looks
// at the bytes written and the exit code. The same program runs on Linux
// and, built for Windows, under Wine, where it starts quobrix-cli.exe.
//   cli_test QUOBRIX-CLI [gtest options]
#include "calc_text.h"
#include "corpus.h"
#include "determinant_table.h"
#include "golden_hashes.h"
#include "line_cases.h"
#include "shown.h"

#include "determinant.h"
#include "entry.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace
{

std::string g_cli;

constexpr auto kTimeLimit = std::chrono::seconds(120);

// Starting the program and talking to it, in each platform's terms: an Fd
// is a file or pipe end, opened so that only the program's copy of it is
// inherited.
#ifdef _WIN32
using Fd = HANDLE;
using Process = HANDLE;
const Fd kNoFd = INVALID_HANDLE_VALUE;
const char kFullDevice[] = "Z:\\dev\\full";

Fd OpenFile(const std::string &path, bool write)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // Backup semantics let a directory be opened, for the read-error case.
    return CreateFileA(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       write && path != kFullDevice ? CREATE_ALWAYS : OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

void CloseFd(Fd fd)
{
    CloseHandle(fd);
}

// The end that the program gets is inheritable, the test's end is not.
bool MakePipe(Fd *read, Fd *write, bool programReads)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(read, write, &inherit, 0))
        return false;
    return SetHandleInformation(programReads ? *write : *read, HANDLE_FLAG_INHERIT, 0);
}

// UTF-8 as its characters; other bytes as the system code page's.
std::wstring Wide(const std::string &text)
{
    std::wstring wide(text.size() + 1, L'\0');
    int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.c_str(), -1, wide.data(),
                                   static_cast<int>(wide.size()));
    if (size == 0)
        size = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(),
                                   static_cast<int>(wide.size()));
    wide.resize(size > 0 ? static_cast<size_t>(size - 1) : 0);
    return wide;
}

// The arguments reach the program as the characters they encode, as a
// user's typing does. They hold no quotes or
// backslashes, so quoting each one is all the command line needs.
std::wstring CommandLine(const std::vector<std::string> &args)
{
    std::wstring line = L"quobrix-cli";
    for (const std::string &arg : args)
        line += L" \"" + Wide(arg) + L"\"";
    return line;
}

bool StartProcess(const std::vector<std::string> &args, Fd in, Fd out, Fd err, Process *process)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION info{};
    std::wstring line = CommandLine(args);
    if (!CreateProcessW(Wide(g_cli).c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &info)) {
        ADD_FAILURE() << g_cli << ": cannot start, error " << GetLastError();
        return false;
    }
    CloseHandle(info.hThread);
    *process = info.hProcess;
    return true;
}

// The exit code, or -1 (with a failure) when the program did not end.
int WaitProcess(Process process)
{
    DWORD limit = static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(kTimeLimit).count());
    DWORD code = 0;
    bool ended =
        WaitForSingleObject(process, limit) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code);
    if (!ended) {
        TerminateProcess(process, 255);
        ADD_FAILURE() << g_cli << ": did not end within " << kTimeLimit.count() << " s";
    }
    CloseHandle(process);
    return ended ? static_cast<int>(code) : -1;
}

bool WriteBytes(Fd fd, const std::string &bytes)
{
    DWORD written = 0;
    return WriteFile(fd, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// 1 with a byte, 0 when none is there yet, -1 at the end or on an error.
int TryReadByte(Fd fd, char *byte)
{
    DWORD ready = 0, read = 0;
    if (!PeekNamedPipe(fd, nullptr, 0, nullptr, &ready, nullptr))
        return -1;
    if (ready == 0)
        return 0;
    return ReadFile(fd, byte, 1, &read, nullptr) && read == 1 ? 1 : -1;
}
#else
using Fd = int;
using Process = pid_t;
const Fd kNoFd = -1;
const char kFullDevice[] = "/dev/full";

Fd OpenFile(const std::string &path, bool write)
{
    return write ? open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)
                 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

void CloseFd(Fd fd)
{
    close(fd);
}

bool MakePipe(Fd *read, Fd *write, bool)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return false;
    *read = ends[0];
    *write = ends[1];
    return true;
}

// The program's SIGPIPE as a shell leaves it, rather than ignored as the
// tests' own is.
bool g_defaultSigpipe = false;

bool StartProcess(const std::vector<std::string> &args, Fd in, Fd out, Fd err, Process *process)
{
    std::vector<char *> argv{const_cast<char *>(g_cli.c_str())};
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // dup2 clears close-on-exec on the copies only.
        if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(126);
        if (g_defaultSigpipe)
            signal(SIGPIPE, SIG_DFL);
        execv(g_cli.c_str(), argv.data());
        _exit(127);
    }
    if (pid < 0) {
        ADD_FAILURE() << g_cli << ": cannot start, errno " << errno;
        return false;
    }
    *process = pid;
    return true;
}

// The status as waitpid gives it; false (with a failure) when the program
// did not end.
bool WaitStatus(Process pid, int *status)
{
    auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    while (waitpid(pid, status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, status, 0);
            ADD_FAILURE() << g_cli << ": did not end within " << kTimeLimit.count() << " s";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The exit code, or -1 (with a failure) when the program did not end or
// was killed.
int WaitProcess(Process pid)
{
    int status = 0;
    if (!WaitStatus(pid, &status))
        return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) >= 126) {
        ADD_FAILURE() << g_cli << ": did not run or was killed (status " << status << ")";
        return -1;
    }
    return WEXITSTATUS(status);
}

bool WriteBytes(Fd fd, const std::string &bytes)
{
    return write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// 1 with a byte, 0 when none is there yet, -1 at the end or on an error.
int TryReadByte(Fd fd, char *byte)
{
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 0) == 0)
        return 0;
    return read(fd, byte, 1) == 1 ? 1 : -1;
}
#endif

// The exit code, or -1 (with a failure) when the program did not run or end.
int Spawn(const std::vector<std::string> &args, const std::string &in, const std::string &out,
          const std::string &err)
{
    Fd files[3] = {OpenFile(in, false), OpenFile(out, true), OpenFile(err, true)};
    int code = -1;
    Process process;
    if (files[0] == kNoFd || files[1] == kNoFd || files[2] == kNoFd)
        ADD_FAILURE() << "cannot open " << in << ", " << out << " or " << err;
    else if (StartProcess(args, files[0], files[1], files[2], &process))
        code = WaitProcess(process);
    for (Fd file : files)
        if (file != kNoFd)
            CloseFd(file);
    return code;
}

// The bytes up to and including the next line end, or what came before the
// output ended or the time ran out.
std::string ReadAnswer(Fd fd)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string answer;
    char byte;
    while (std::chrono::steady_clock::now() < deadline) {
        int got = TryReadByte(fd, &byte);
        if (got < 0)
            break;
        if (got == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        answer += byte;
        if (byte == '\n')
            break;
    }
    return answer;
}

// Scratch files go to the working directory, which CTest puts in the build
// tree; named by process too, as the suites run side by side.
std::string TempPath(const std::string &name)
{
    static int count;
#ifdef _WIN32
    unsigned long process = GetCurrentProcessId();
#else
    unsigned long process = static_cast<unsigned long>(getpid());
#endif
    return (std::filesystem::current_path() / ("quobrix-cli-test-" + std::to_string(process) + "-" +
                                               std::to_string(++count) + "-" + name))
        .string();
}

std::string ReadFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

struct Outcome {
    int exit;
    std::string out;
    std::string err;
};

// Runs the program on the given arguments and input bytes.
Outcome RunCli(const std::vector<std::string> &args, const std::string &input = "")
{
    std::string in = TempPath("in"), out = TempPath("out"), err = TempPath("err");
    WriteFile(in, input);
    Outcome outcome{Spawn(args, in, out, err), ReadFile(out), ReadFile(err)};
    for (const std::string &path : {in, out, err})
        std::filesystem::remove(path);
    return outcome;
}

std::string Shown(const std::string &bytes)
{
    return ShownBytes(bytes, 80);
}

std::vector<std::string> Entries(const char *const (&entries)[9])
{
    return std::vector<std::string>(std::begin(entries), std::end(entries));
}

std::string JoinLine(const std::vector<std::string> &entries)
{
    std::string line;
    for (size_t k = 0; k < entries.size(); ++k)
        line += (k > 0 ? "," : "") + entries[k];
    return line + "\n";
}

TEST(Results, DocumentedTableAsArgumentsAndAsLines)
{
    std::string input, expected;
    for (const DeterminantRow &row : kDeterminantTable) {
        std::vector<std::string> entries = Entries(row.entries);
        Outcome got = RunCli(entries);
        EXPECT_EQ(got.out, std::string(row.text) + "\n")
            << "arguments " << Shown(JoinLine(entries));
        EXPECT_EQ(got.exit, 0) << "arguments " << Shown(JoinLine(entries));
        EXPECT_EQ(got.err, "") << "arguments " << Shown(JoinLine(entries));
        input += JoinLine(entries);
        expected += std::string(row.text) + "\n";
    }
    Outcome got = RunCli({}, input);
    EXPECT_EQ(got.out, expected) << "input " << Shown(input);
    EXPECT_EQ(got.exit, 0) << "input " << Shown(input);
    EXPECT_EQ(got.err, "") << "input " << Shown(input);
}

// Columns: the case, the nine entries, the index of the field reported,
// and whether it is reported as empty.
struct WarningCase {
    const char *name;
    std::array<std::string, 9> entries;
    int index;
    bool empty;
};

const std::string kLongest(ENTRY_TEXT_MAX, '7');

const WarningCase kWarningCases[] = {
    {"first field empty", {"", "1", "1", "1", "1", "1", "1", "1", "1"}, 0, true},
    {"malformed before empty", {"1", "x", "", "1", "1", "1", "1", "1", "1"}, 1, false},
    {"empty before malformed", {"1", "2", "3", "", ".5", "1", "1", "1", "1"}, 3, true},
    {"last field, point first", {"1", "2", "3", "4", "5", "6", "7", "8", ".5"}, 8, false},
    {"259 bytes are an entry", {kLongest, "0", "0", "0", "1", "0", "0", "+5", "1"}, 7, false},
    {"260 bytes are malformed", {"1", kLongest + "7", "0", "", "1", "0", "0", "0", "1"}, 1, false},
    {"exponent", {"1", "0", "0", "0", "1e5", "0", "0", "0", "1"}, 4, false},
    {"superscript two, 0xB2", {"1", "0", "0", "0", "1", "0", "0", "0", "\xB2"}, 8, false},
    {"byte 0xE9 after digits", {"1", "0", "0", "0", "1", "0", "0", "12\xE9", "1"}, 7, false},
    {"byte 0x1A", {"1", "0", "\x1A", "0", "1", "0", "0", "0", "1"}, 2, false},
    {"blank inside", {"1", "0", "0", "0", "1 2", "0", "0", "0", "1"}, 4, false},
    {"leading space", {"1", "0", "0", " 1", "1", "0", "0", "0", "1"}, 3, false},
    {"trailing space", {"1", "0", "0", "0", "1", "0", "0", "0", "1 "}, 8, false},
    {"CR inside", {"1", "0", "0", "0", "1\r2", "0", "0", "0", "1"}, 4, false},
    {"lone minus and point are zero", {"-", "-.", "0", "0", "1", "0", "0", "0", "-x"}, 8, false},
};

// Characters outside ASCII, as a user types them: UTF-8 bytes on Linux,
// the wide characters on Windows (never the code page's best fit).
const WarningCase kCharacterCases[] = {
    {"full-width one", {"\uFF11", "0", "0", "0", "1", "0", "0", "0", "1"}, 0, false},
    {"superscript five", {"1", "0", "0", "0", "\u2075", "0", "0", "0", "1"}, 4, false},
    {"minus sign", {"1", "0", "0", "0", "1", "0", "0", "0", "\u22125"}, 8, false},
    {"full-width point", {"1", "0", "0", "0", "1", "0", "1\uFF0E5", "0", "1"}, 6, false},
};

std::string WarningText(const WarningCase &c)
{
    return "row " + std::to_string(c.index / 3 + 1) + ", column " +
           std::to_string(c.index % 3 + 1) + ": " + (c.empty ? WARNING_EMPTY : WARNING_MALFORMED);
}

// As arguments, entries are texts as they are: blanks and CRs are part of
// them. Lines are lines_test's table, and the program's below.
TEST(Warnings, FirstFaultyFieldInReadingOrderAsArguments)
{
    std::vector<WarningCase> cases(std::begin(kWarningCases), std::end(kWarningCases));
    cases.insert(cases.end(), std::begin(kCharacterCases), std::end(kCharacterCases));
    for (const WarningCase &c : cases) {
        std::vector<std::string> entries(c.entries.begin(), c.entries.end());
        Outcome got = RunCli(entries);
        EXPECT_EQ(got.out, "Warning: " + WarningText(c) + "\n")
            << c.name << ": arguments " << Shown(JoinLine(entries));
        EXPECT_EQ(got.exit, 1) << c.name;
        EXPECT_EQ(got.err, "") << c.name;
    }
}

void ExpectOutcome(const std::string &name, const std::string &input, const std::string &out,
                   const std::string &err, int exit)
{
    Outcome got = RunCli({}, input);
    EXPECT_EQ(got.out, out) << name << ": input " << Shown(input);
    EXPECT_EQ(got.err, err) << name << ": input " << Shown(input);
    EXPECT_EQ(got.exit, exit) << name << ": input " << Shown(input);
}

// The line table as one input through the program, in bytes, after a
// UTF-8 mark, and in UTF-16 of either order with and without a mark; and
// its lines that are no fault alone, which end with status 0.
TEST(Lines, TheLineTableInEachEncoding)
{
    for (bool faults : {true, false}) {
        auto keep = [&](const lines::LineCase &c) { return faults || !c.failed; };
        lines::Joined bytes = lines::JoinLines(keep);
        std::string name = faults ? "the line table" : "the lines that are no fault";
        ExpectOutcome(name, bytes.input, bytes.out, bytes.err, bytes.exit);
        ExpectOutcome(name + " after a UTF-8 mark", lines::kMark + bytes.input, bytes.out,
                      bytes.err, bytes.exit);
        lines::Joined text = lines::JoinLines(
            [&](const lines::LineCase &c) { return keep(c) && lines::IsUtf8(c.line); });
        for (bool bigEndian : {false, true})
            for (bool mark : {true, false})
                ExpectOutcome(name + (bigEndian ? " in UTF-16 BE" : " in UTF-16 LE") +
                                  (mark ? "" : " without a mark"),
                              lines::Utf16(text.input, bigEndian, mark), text.out, text.err,
                              text.exit);
    }
}

// Where the start, the end or the line ends of the input matter: each
// input through a program of its own.
TEST(Lines, WholeInputs)
{
    for (const lines::InputCase &c : lines::InputCases())
        ExpectOutcome(c.name, c.input, c.out, c.err, c.exit);
}

// A program that writes a line and waits for its answer gets it: the
// answers go out before quobrix-cli waits for more input, a short first
// line too (its first bytes could begin a byte-order mark).
TEST(Lines, EachAnswerComesBeforeTheNextLineIsSent)
{
    using Exchanges = std::vector<std::pair<std::string, std::string>>;
    const std::string identity = lines::kIdentity;
    const Exchanges dialogs[] = {
        {{lines::kMinusThree + "\n", "Result: -3\n"},
         {"1,2\r\n", "Error: 2 fields, expected 9\n"},
         {identity + "\r", "Result: 1\n"},
         {"\n1 0 0 0 1 0 0 0 1\n", "Result: 1\n"}},
        {{"\xFF\n", "Error: 1 field, expected 9\n"}, {identity + "\n", "Result: 1\n"}},
        {{"\xEF\xBB\n", "Error: 1 field, expected 9\n"}, {identity + "\n", "Result: 1\n"}},
        {{"\n", "\n"}, {"# x\r\n", "\n"}, {identity + "\n", "Result: 1\n"}},
        {{"\r", "\n"}, {"\n" + identity + "\n", "Result: 1\n"}},
    };
    for (const Exchanges &exchanges : dialogs) {
        Fd toProgram[2], fromProgram[2];  // read end, write end
        ASSERT_TRUE(MakePipe(&toProgram[0], &toProgram[1], true));
        ASSERT_TRUE(MakePipe(&fromProgram[0], &fromProgram[1], false));
        Process process;
        bool started = StartProcess({}, toProgram[0], fromProgram[1], fromProgram[1], &process);
        CloseFd(toProgram[0]);
        CloseFd(fromProgram[1]);
        bool failed = false;
        if (started) {
            for (const auto &[line, answer] : exchanges) {
                EXPECT_TRUE(WriteBytes(toProgram[1], line)) << "sending " << Shown(line);
                std::string got = ReadAnswer(fromProgram[0]);
                // An error line's report on standard error shares the pipe.
                if (got.rfind("quobrix-cli: line", 0) == 0)
                    got = ReadAnswer(fromProgram[0]);
                failed = failed || got.rfind("Error", 0) == 0;
                EXPECT_EQ(got, answer)
                    << "answer to " << Shown(line) << " before the next line is sent";
            }
        }
        CloseFd(toProgram[1]);
        if (started) {
            EXPECT_EQ(WaitProcess(process), failed ? 1 : 0)
                << "exit code after " << Shown(exchanges[0].first) << "...";
        }
        CloseFd(fromProgram[0]);
    }
}

TEST(Usage, ArgumentCountsHelpAndVersion)
{
    const std::string usage = "Usage: quobrix-cli A11 A12 A13 A21 A22 A23 A31 A32 A33\n"
                              "       quobrix-cli < MATRICES\n"
                              "       quobrix-cli -h | --help | --version\n";
    const std::string help = RunCli({"--help"}).out;
    EXPECT_EQ(help.substr(0, usage.size()), usage);
    struct {
        std::vector<std::string> args;
        int exit;
        std::string out;
        std::string err;
    } cases[] = {
        {{"1", "2"}, 2, "", usage + "quobrix-cli: 2 entries given, expected 9\n"},
        {{"1", "2", "3", "4", "5", "6", "7", "8"},
         2,
         "",
         usage + "quobrix-cli: 8 entries given, expected 9\n"},
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
         2,
         "",
         usage + "quobrix-cli: 10 entries given, expected 9\n"},
        {{"--bogus"}, 2, "", usage + "quobrix-cli: 1 entry given, expected 9\n"},
        {{"--help"}, 0, help, ""},
        {{"-h"}, 0, help, ""},
#ifdef _WIN32
        {{"/?"}, 0, help, ""},
#else
        {{"/?"}, 2, "", usage + "quobrix-cli: 1 entry given, expected 9\n"},
#endif
        {{"--version"}, 0, "quobrix-cli " QUOBRIX_VERSION " (commit " QUOBRIX_COMMIT ")\n", ""},
    };
    for (const auto &c : cases) {
        Outcome got = RunCli(c.args);
        std::string args = Shown(JoinLine(c.args));
        EXPECT_EQ(got.exit, c.exit) << "arguments " << args;
        EXPECT_EQ(got.out, c.out) << "arguments " << args;
        EXPECT_EQ(got.err, c.err) << "arguments " << args;
    }
}

// The characters of the arguments as the user typed them, in whatever code
// page this runs (QUOBRIX_CLI_CODEPAGE names the one expected under Wine).
TEST(Usage, ArgumentsOutsideAsciiInThisCodePage)
{
#ifdef _WIN32
    if (const char *codePage = std::getenv("QUOBRIX_CLI_CODEPAGE")) {
        ASSERT_EQ(std::to_string(GetACP()), codePage) << "the ANSI code page of this run";
    }
    std::printf("ANSI code page %u\n", GetACP());
#endif
    for (const WarningCase &c : kCharacterCases) {
        std::vector<std::string> entries(c.entries.begin(), c.entries.end());
        Outcome got = RunCli(entries);
        EXPECT_EQ(got.out, "Warning: " + WarningText(c) + "\n") << c.name;
        EXPECT_EQ(got.exit, 1) << c.name;
    }
}

// More output than one buffer holds, so that a write fails during the run
// as well as at the final flush.
std::string ManyMatrices()
{
    std::string matrices;
    for (int i = 0; i < 20000; ++i)
        matrices += lines::kIdentity + "\n";
    return matrices;
}

// Starts the program on the file in, with standard error to err and as
// standard output a pipe whose reader has gone already.
bool StartWithoutReader(const std::string &in, const std::string &err, Process *process)
{
    Fd pipe[2];  // read end, write end
    Fd files[2] = {OpenFile(in, false), OpenFile(err, true)};
    bool started = MakePipe(&pipe[0], &pipe[1], false);
    if (started) {
        CloseFd(pipe[0]);
        started = StartProcess({}, files[0], pipe[1], files[1], process);
        CloseFd(pipe[1]);
    }
    for (Fd file : files)
        CloseFd(file);
    return started;
}

TEST(Failures, UnwritableOutputUnreadableInputAndAReaderThatGoes)
{
    std::string in = TempPath("in"), err = TempPath("err");
    WriteFile(in, ManyMatrices());
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{},
          std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "10"}}) {
        int code = Spawn(args, in, kFullDevice, err);
        std::string errors = ReadFile(err);
        EXPECT_EQ(code, 1) << kFullDevice << " as output, arguments " << Shown(JoinLine(args));
        EXPECT_EQ(errors, "quobrix-cli: cannot write the output: No space left on device\n")
            << kFullDevice << " as output, arguments " << Shown(JoinLine(args));
    }
    std::string directory = TempPath("dir"), out = TempPath("out");
    std::filesystem::create_directory(directory);
    int code = Spawn({}, directory, out, err);
    EXPECT_EQ(code, 1) << "a directory as input";
    EXPECT_EQ(ReadFile(err), "quobrix-cli: cannot read line 1 of the input: Is a directory\n")
        << "a directory as input";

    Process process;
    if (StartWithoutReader(in, err, &process)) {
        EXPECT_EQ(WaitProcess(process), 1) << "a reader that went away";
    }
    EXPECT_EQ(ReadFile(err), "") << "a reader that went away";
    for (const std::string &path : {in, err, directory, out})
        std::filesystem::remove(path);
}

#ifndef _WIN32
// On Linux a reader that goes away ends the program by SIGPIPE, as it
// ends any filter of a shell's pipeline, quietly; where SIGPIPE is
// ignored (above) it ends with status 1, as on Windows.
TEST(Failures, AReaderThatGoesEndsTheProgramBySigpipe)
{
    std::string in = TempPath("in"), err = TempPath("err");
    WriteFile(in, ManyMatrices());
    g_defaultSigpipe = true;
    Process process;
    bool started = StartWithoutReader(in, err, &process);
    g_defaultSigpipe = false;
    int status = 0;
    if (started && WaitStatus(process, &status)) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << "status " << status;
    }
    EXPECT_EQ(ReadFile(err), "");
    for (const std::string &path : {in, err})
        std::filesystem::remove(path);
}
#endif

// The seeded matrix corpus of the fidelity checks, every matrix that has a
// text (no NaN entry), through the program as lines: its output must hash
// to the reference's result texts. On a mismatch the chunk's lines are
// compared with this build's calculation code to name the first that
// differs.
TEST(Agreement, MatrixCorpusGivesTheReferenceTexts)
{
    std::string in = TempPath("corpus"), out = TempPath("corpus-out"), err = TempPath("err");
    std::vector<Matrix3> matrices;
    {
        std::ofstream input(in, std::ios::binary);
        fidelity::SplitMix64 rng{fidelity::kMatrixSeed};
        std::string line;
        for (size_t i = 0; i < fidelity::kMatrixCount; ++i) {
            Matrix3 m = fidelity::NextMatrix(rng);
            if (!fidelity::MatrixInputLine(m, line))
                continue;
            input << line << '\n';
            matrices.push_back(m);
        }
    }
    ASSERT_EQ(Spawn({}, in, out, err), 0) << "errors " << Shown(ReadFile(err));
    fidelity::ChunkHasher hasher;
    std::vector<std::string> texts;
    std::string text;
    {
        std::ifstream output(out, std::ios::binary);
        while (std::getline(output, text))
            texts.push_back(text);
    }
    for (const std::string &t : texts) {
        hasher.Add(t);
        hasher.EndInput();
    }
    EXPECT_EQ(texts.size(), matrices.size()) << "output lines for the corpus's input lines";
    const std::vector<uint64_t> &chunks = hasher.Finish();
    long first = fidelity::FirstDifferentChunk(chunks, fidelity::golden::kMatrixText,
                                               std::size(fidelity::golden::kMatrixText));
    if (first >= 0) {
        size_t begin = static_cast<size_t>(first) * fidelity::kChunk;
        std::string named = "this build's calculation code gives the same texts: it differs "
                            "from the reference too (see the fidelity tests)";
        for (size_t i = begin; i < begin + fidelity::kChunk && i < texts.size(); ++i) {
            const std::string expected = CalcText(ComputeDeterminant(&matrices[i]));
            fidelity::MatrixInputLine(matrices[i], text);
            if (texts[i] != expected) {
                named = "first line " + std::to_string(i + 1) + ", " + Shown(text) + ": \"" +
                        expected + "\" from the calculation code, " + Shown(texts[i]) +
                        " from quobrix-cli";
                break;
            }
        }
        ADD_FAILURE() << "quobrix-cli's output differs from the reference's golden hashes first "
                      << "in chunk " << first << " (lines " << begin + 1 << " on); " << named;
    }
    std::printf("%zu matrices through quobrix-cli, %zu bytes of input\n", matrices.size(),
                static_cast<size_t>(std::filesystem::file_size(in)));
    for (const std::string &path : {in, out, err})
        std::filesystem::remove(path);
}

}  // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: cli_test QUOBRIX-CLI [gtest options]\n");
        return 2;
    }
    g_cli = argv[1];
#ifndef _WIN32
    // Children inherit it: quobrix-cli then sees EPIPE rather than dying of
    // SIGPIPE, and must end quietly all the same.
    signal(SIGPIPE, SIG_IGN);
#endif
    return RUN_ALL_TESTS();
}
