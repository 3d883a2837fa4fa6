// The line reader's console rule, which no console here can type (Wine's
// drops a typed Ctrl+Z): with console set, a line of only Ctrl+Z ends the
// input; otherwise, and in any other line, 0x1A is an ordinary byte.
#include "lines.h"

#include "shown.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace
{

// The first field of each line read from the bytes.
std::vector<std::string> FirstFields(const std::string &bytes, bool console)
{
    std::string path = "lines-test-" + std::to_string(console) + ".txt";
    if (FILE *file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
#ifdef _WIN32
    int fd = _open(path.c_str(), _O_RDONLY | _O_BINARY);
#else
    int fd = open(path.c_str(), O_RDONLY);
#endif
    static LineReader reader;
    static Line line;
    reader = LineReader{};
    reader.in = fd;
    reader.console = console;
    std::vector<std::string> fields;
    while (fd >= 0 && ReadLine(&reader, &line) == LineRead)
        fields.push_back(line.fields->count > 0 ? line.fields->text[0] : "");
#ifdef _WIN32
    _close(fd);
#else
    close(fd);
#endif
    std::remove(path.c_str());
    return fields;
}

TEST(LineReader, ALineOfCtrlZEndsConsoleInputOnly)
{
    struct {
        std::string input;
        std::vector<std::string> console;
        std::vector<std::string> file;
    } cases[] = {
        {"1\r\n\x1A\r\n2\r\n", {"1"}, {"1", "\x1A", "2"}},
        {"\x1A\r\n", {}, {"\x1A"}},
        {" \x1A \n3\n", {}, {"\x1A", "3"}},
        {"\x1A"
         "1\r\n2\r\n",
         {"\x1A"
          "1",
          "2"},
         {"\x1A"
          "1",
          "2"}},
        {"1,\x1A\n2\n", {"1", "2"}, {"1", "2"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FirstFields(c.input, true), c.console) << "console " << ShownBytes(c.input, 40);
        EXPECT_EQ(FirstFields(c.input, false), c.file) << "file " << ShownBytes(c.input, 40);
    }
}

}  // namespace
