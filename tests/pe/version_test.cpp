// The version resource of a built executable, read the way Explorer's
// properties page reads it: languages through the loader, the fields
// through the version API.
//   version_test.exe PATH\TO\PROGRAM.exe
#include "../windows_path.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "version.h"

namespace
{

// Set once by main before RUN_ALL_TESTS and only read after that. Tests must read it in their
// bodies or in SetUp, since it is still empty during static initialisation.
std::string g_exePath;

// The description that each program's properties page shows.
struct Program {
    const char *fileName;
    const char *description;
};
// Rows are found by file name, ignoring case. A program without a row here stops
// StringsNameTheProgramAndVersion at its "no expectations" assertion.
const Program kPrograms[] = {
    {"Quobrix.exe", "Quobrix determinant calculator"},
    {"quobrix-cli.exe", "Quobrix determinant calculator, console version"},
};

// With no separator, find_last_of gives npos, and npos + 1 wraps to 0, so a bare name comes back
// whole. "Z:\out\Quobrix.exe" gives "Quobrix.exe".
std::string BaseName(const std::string &path)
{
    return path.substr(path.find_last_of("\\/") + 1);
}

// Called once per language found; param carries the address of the caller's vector. Returning
// FALSE would end the enumeration early and hide a second language from the test.
BOOL CALLBACK AddLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR param)
{
    reinterpret_cast<std::vector<WORD> *>(param)->push_back(language);
    return TRUE;
}

TEST(VersionResource, IsOneResourceInEnglishUs)
{
    // Mapped as data, so none of the program's code runs and its imports are not resolved.
    HMODULE module = LoadLibraryExA(g_exePath.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr) << "LoadLibraryExA(" << g_exePath << ") failed, error "
                               << GetLastError();
    std::vector<WORD> languages;
    // The result needs no check: if the resource is missing, the vector stays empty and the
    // comparison below fails.
    EnumResourceLanguagesA(module, RT_VERSION, MAKEINTRESOURCEA(VS_VERSION_INFO), AddLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    // The vector holds plain WORD values, so it stays valid after the module is released.
    FreeLibrary(module);
    EXPECT_EQ(languages, std::vector<WORD>{1033})
        << "RT_VERSION 1: expected the one language 1033, seen " << languages.size()
        << " languages";
}

// Each test gets a new fixture whose SetUp loads the whole version block into data_. If an
// assertion fails there, the test body is skipped, so the queries do not run on an empty buffer.
class VersionFields : public testing::Test
{
  protected:
    void SetUp() override
    {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeA(g_exePath.c_str(), &ignored);
        ASSERT_NE(size, 0u) << g_exePath << ": no version information, error " << GetLastError();
        data_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoA(g_exePath.c_str(), 0, size, data_.data()));
    }

    // The raw value at a VerQueryValue path, or null.
    const void *Query(const char *path, UINT *length = nullptr)
    {
        void *value = nullptr;
        UINT size = 0;
        if (!VerQueryValueA(data_.data(), path, &value, &size))
            return nullptr;
        // The caller's length is written only on success. The pointer returned points into data_,
        // so it is good only while that buffer is neither resized nor destroyed.
        if (length != nullptr)
            *length = size;
        return value;
    }

    // The path names one string table by language and code page in hexadecimal: 0409 is 1033 and
    // 04B0 is 1200, the pair the translation test expects. A missing string becomes "<missing>",
    // which shows in the failure message and avoids building a std::string from null.
    std::string String(const char *name)
    {
        const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
        const void *value = Query(path.c_str());
        return value == nullptr ? "<missing>" : static_cast<const char *>(value);
    }

    std::vector<char> data_;
};

TEST_F(VersionFields, FixedPartHoldsTheVersionOfTheBuild)
{
    UINT length = 0;
    const auto *fixed = static_cast<const VS_FIXEDFILEINFO *>(Query("\\", &length));
    ASSERT_NE(fixed, nullptr) << "no VS_FIXEDFILEINFO";
    ASSERT_EQ(length, sizeof *fixed);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // MAKELONG takes the low word first, so the major number lands in the high word. Version 1.2.3
    // gives ms 0x00010002 and ls 0x00030000, the fourth part being 0.
    const DWORD ms = MAKELONG(QUOBRIX_VERSION_MINOR, QUOBRIX_VERSION_MAJOR);
    const DWORD ls = MAKELONG(0, QUOBRIX_VERSION_PATCH);
    struct Field {
        const char *name;
        DWORD seen, want;
    };
    const Field fields[] = {
        {"dwFileVersionMS", fixed->dwFileVersionMS, ms},
        {"dwFileVersionLS", fixed->dwFileVersionLS, ls},
        {"dwProductVersionMS", fixed->dwProductVersionMS, ms},
        {"dwProductVersionLS", fixed->dwProductVersionLS, ls},
        {"dwFileFlags", fixed->dwFileFlags & fixed->dwFileFlagsMask, 0},
        {"dwFileOS", fixed->dwFileOS, VOS_NT_WINDOWS32},
        {"dwFileType", fixed->dwFileType, VFT_APP},
        {"dwFileSubtype", fixed->dwFileSubtype, VFT2_UNKNOWN},
        // A file date would make every rebuild differ.
        {"dwFileDateMS", fixed->dwFileDateMS, 0},
        {"dwFileDateLS", fixed->dwFileDateLS, 0},
    };
    for (const Field &f : fields)
        EXPECT_EQ(f.seen, f.want) << f.name << ": expected 0x" << std::hex << f.want << ", seen 0x"
                                  << f.seen;
}

TEST_F(VersionFields, StringsNameTheProgramAndVersion)
{
    UINT length = 0;
    const auto *translation =
        static_cast<const WORD *>(Query("\\VarFileInfo\\Translation", &length));
    ASSERT_NE(translation, nullptr) << "no translation table";
    // Four bytes are one language and code page pair of two WORDs. Asserted, since the next lines
    // read both.
    ASSERT_EQ(length, 4u) << "expected one translation";
    EXPECT_EQ(translation[0], 0x0409) << "language";
    EXPECT_EQ(translation[1], 1200) << "code page (Unicode)";

    const std::string fileName = BaseName(g_exePath);
    const char *description = nullptr;
    // Case is ignored only for this lookup. OriginalFilename and InternalName below are compared
    // exactly, so the path on the command line must spell the name as the resource does.
    for (const Program &p : kPrograms)
        if (_stricmp(p.fileName, fileName.c_str()) == 0)
            description = p.description;
    ASSERT_NE(description, nullptr) << "no expectations for " << fileName;

    struct Field {
        const char *name;
        std::string want;
    };
    const Field fields[] = {
        {"ProductName", "Quobrix"},
        {"ProductVersion", QUOBRIX_VERSION_AND_COMMIT},
        {"FileVersion", QUOBRIX_VERSION_AND_COMMIT},
        {"FileDescription", description},
        {"OriginalFilename", fileName},
        {"InternalName", fileName},
        {"CompanyName", "The Quobrix authors"},
        {"LegalCopyright", "Copyright (c) 2026 The Quobrix authors"},
    };
    for (const Field &f : fields)
        EXPECT_EQ(String(f.name), f.want) << f.name;
    // The strings' version is the one the fixed part holds as numbers.
    EXPECT_EQ(std::string(QUOBRIX_VERSION), std::to_string(QUOBRIX_VERSION_MAJOR) + "." +
                                                std::to_string(QUOBRIX_VERSION_MINOR) + "." +
                                                std::to_string(QUOBRIX_VERSION_PATCH))
        << "the version text beside its numbers";
}

// The strings above are compared with the build's own header; this holds
// that header to a real commit id rather than a placeholder.
TEST(VersionCommit, IsAFullCommitId)
{
    const std::string commit = QUOBRIX_COMMIT;
    EXPECT_TRUE(commit.size() == 40 && commit.find_first_not_of("0123456789abcdef") == commit.npos)
        << "expected 40 hexadecimal digits, seen \"" << commit << "\"";
}

}  // namespace

int main(int argc, char **argv)
{
    // Removes GoogleTest's own flags from argv, so the count checked next covers only the program
    // name and the path.
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: version_test PATH\\TO\\PROGRAM.exe\n");
        return 2;
    }
    g_exePath = WindowsPath(argv[1]);
    return RUN_ALL_TESTS();
}
