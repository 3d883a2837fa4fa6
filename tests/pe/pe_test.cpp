// The built executable as Windows sees it: headers, imported DLLs, size,
// and the resources exactly as the dialog manager and the loader read them.
//   pe_test.exe PATH\TO\Quobrix.exe
//   pe_test.exe --gtest_filter=ExeFile.*:ExeIcon.* PATH\TO\quobrix-cli.exe --console
#include "../main_dialog.h"
#include "../windows_path.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{

// Checks a built program in two ways: from the raw bytes of the file (headers, imports, size) and
// through the Windows resource functions (dialog, manifest, icon). main stores the path and the
// kind of program here before it runs the tests, because the suites load the file from g_exePath
// when they start. Each suite loads once and its tests share that static copy. The expected dialog
// is built field by field from the table in main_dialog.h and compared with the resource, so that
// a failure names the field that differs.
std::string g_exePath;
// quobrix-cli.exe: a console program, which needs nothing from USER32.
bool g_console = false;

// Import tables keep the spelling the linker wrote, so KERNEL32.dll and kernel32.dll have to
// compare equal. The cast to unsigned char is needed because tolower is undefined for a negative
// char.
std::string Lower(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// ---------------------------------------------------------------------------
// Headers and imports, read from the file bytes.

class ExeFile : public testing::Test
{
  protected:
    // Runs once before the suite's first test. A file that can't be opened just leaves bytes_
    // empty, which SetUp then reports. Binary mode matters: text mode on Windows would change line
    // ends and could stop at a 0x1A byte.
    static void SetUpTestSuite()
    {
        std::ifstream in(g_exePath, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Follows the DOS header to the NT headers before each test. A failed ASSERT here keeps the
    // test body from running, so the tests can use nt_ without checking it again.
    void SetUp() override
    {
        ASSERT_FALSE(bytes_.empty()) << "cannot read " << g_exePath;
        const auto *dos = At<IMAGE_DOS_HEADER>(0);
        ASSERT_NE(dos, nullptr) << g_exePath << ": shorter than a DOS header";
        ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE) << g_exePath << ": no MZ signature";
        // e_lfanew is signed. A negative value turns into a huge size_t here, which At rejects
        // like any other offset past the end.
        nt_ = At<IMAGE_NT_HEADERS32>(static_cast<size_t>(dos->e_lfanew));
        ASSERT_NE(nt_, nullptr) << g_exePath << ": e_lfanew " << dos->e_lfanew
                                << " is past the end";
        ASSERT_EQ(nt_->Signature, IMAGE_NT_SIGNATURE) << g_exePath << ": no PE signature";
    }

    // Gives a typed view into bytes_, or null when the whole T does not fit. The size is
    // subtracted rather than added so that a huge offset cannot wrap around: with 100 bytes and
    // offset 60, the 40 left are too few for a 64-byte DOS header.
    template <class T> static const T *At(size_t offset)
    {
        if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T))
            return nullptr;
        return reinterpret_cast<const T *>(bytes_.data() + offset);
    }

    // File offset of an address in the loaded image, or 0 outside every section.
    size_t FileOffset(DWORD rva) const
    {
        const IMAGE_SECTION_HEADER *section = IMAGE_FIRST_SECTION(nt_);
        for (WORD i = 0; i < nt_->FileHeader.NumberOfSections; ++i, ++section) {
            const DWORD size = std::max(section->Misc.VirtualSize, section->SizeOfRawData);
            // The lower bound is tested first because the subtraction is unsigned. For a section
            // loaded at 0x5000 with its data at file offset 0x3200, the address 0x5010 gives
            // 0x3210.
            if (rva >= section->VirtualAddress && rva - section->VirtualAddress < size)
                return section->PointerToRawData + (rva - section->VirtualAddress);
        }
        // Offset 0 is where the DOS header lies, so callers can take it as "not found".
        return 0;
    }

    // A bad address gives a readable placeholder instead of a failure. Used as a DLL name it is
    // not in the list of system DLLs, so the import test fails and shows it. strnlen keeps an
    // unterminated name from being read past the end of the file.
    std::string StringAt(DWORD rva) const
    {
        const size_t offset = FileOffset(rva);
        if (offset == 0 || offset >= bytes_.size())
            return "<name outside the image at RVA " + Hex(rva) + ">";
        const char *begin = reinterpret_cast<const char *>(bytes_.data() + offset);
        return std::string(begin, strnlen(begin, bytes_.size() - offset));
    }

    // Appends the names of the functions that one DLL's entry imports (or
    // their ordinals) to list and counts them.
    void ListFunctions(const IMAGE_IMPORT_DESCRIPTOR &desc, std::string *list, size_t *count) const
    {
        // Both fields can lead to the names in the file on disk. OriginalFirstThunk is preferred
        // because the FirstThunk table is the one that gets overwritten with function addresses;
        // some linkers leave the first field 0, and then only FirstThunk is there.
        const DWORD names =
            desc.OriginalFirstThunk != 0 ? desc.OriginalFirstThunk : desc.FirstThunk;
        size_t at = FileOffset(names);
        ASSERT_NE(at, 0u) << "import names RVA " << Hex(names) << " is in no section";
        // The table has no count and ends at a zero entry. Without that entry the walk runs on
        // until At returns null, which fails the test instead of reading past the buffer.
        for (;; at += sizeof(IMAGE_THUNK_DATA32)) {
            const auto *thunk = At<IMAGE_THUNK_DATA32>(at);
            ASSERT_NE(thunk, nullptr) << "import names run past the end of the file";
            const DWORD entry = thunk->u1.AddressOfData;
            if (entry == 0)
                break;
            // The top bit marks an import by ordinal, held in the low 16 bits: 0x80000011 is
            // listed as " #17". Otherwise the entry is the address of a record whose name follows
            // a two-byte hint, hence the offsetof.
            if (entry & IMAGE_ORDINAL_FLAG32)
                *list += " #" + std::to_string(entry & 0xFFFF);
            else
                *list += " " + StringAt(entry + offsetof(IMAGE_IMPORT_BY_NAME, Name));
            ++*count;
        }
    }

    // Static because gtest makes a new fixture object for each test, while the file is read once
    // for the suite.
    static std::vector<unsigned char> bytes_;
    // Points into bytes_, so bytes_ must not be resized or reassigned while a test runs.
    const IMAGE_NT_HEADERS32 *nt_ = nullptr;
};

std::vector<unsigned char> ExeFile::bytes_;

TEST_F(ExeFile, Is32BitX86ProgramOfItsSubsystemStrippedWithoutLinkTimeStamp)
{
    EXPECT_EQ(nt_->FileHeader.Machine, IMAGE_FILE_MACHINE_I386)
        << "Machine: expected IMAGE_FILE_MACHINE_I386 (0x014C), seen "
        << Hex(nt_->FileHeader.Machine);
    // Magic lies at the same offset in 32-bit and 64-bit images, so this read is meaningful even
    // when the image turns out to be the wrong kind.
    EXPECT_EQ(nt_->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC)
        << "optional header: expected PE32 (0x10B), seen " << Hex(nt_->OptionalHeader.Magic);
    // Windows gives a console program a console at start and a windowed program none, so the
    // expected value depends on --console.
    if (g_console)
        EXPECT_EQ(nt_->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_CUI)
            << "Subsystem: expected IMAGE_SUBSYSTEM_WINDOWS_CUI (3), seen "
            << nt_->OptionalHeader.Subsystem;
    else
        EXPECT_EQ(nt_->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI)
            << "Subsystem: expected IMAGE_SUBSYSTEM_WINDOWS_GUI (2), seen "
            << nt_->OptionalHeader.Subsystem;
    EXPECT_EQ(nt_->FileHeader.PointerToSymbolTable, 0u)
        << "expected no symbol table (a stripped build), seen one at file offset "
        << Hex(nt_->FileHeader.PointerToSymbolTable);
    // A stamp would make every rebuild differ.
    EXPECT_EQ(nt_->FileHeader.TimeDateStamp, 0u)
        << "TimeDateStamp: expected 0, seen " << Hex(nt_->FileHeader.TimeDateStamp);
}

TEST_F(ExeFile, DllCharacteristics)
{
    struct Flag {
        WORD bit;
        const char *name;
    };
    static const Flag kRequired[] = {
        {IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE, "DYNAMIC_BASE"},
        {IMAGE_DLLCHARACTERISTICS_NX_COMPAT, "NX_COMPAT"},
        {IMAGE_DLLCHARACTERISTICS_NO_SEH, "NO_SEH"},
        {IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE, "TERMINAL_SERVER_AWARE"},
    };
    // Only the four listed bits are looked at; further bits may be set without failing the test.
    // EXPECT in the loop lets one run name each missing flag.
    const WORD seen = nt_->OptionalHeader.DllCharacteristics;
    for (const Flag &flag : kRequired)
        EXPECT_TRUE(seen & flag.bit) << "DllCharacteristics: expected " << flag.name << " ("
                                     << Hex(flag.bit) << ") set, seen " << Hex(seen);
}

// Only DLLs that every Windows installation has: a runtime DLL of the
// compiler here would make the program fail to start on a clean machine.
TEST_F(ExeFile, ImportsOnlySystemDlls)
{
    // The names are in lower case because the lookup passes each import through Lower first.
    static const std::set<std::string> kSystemDlls = {
        "kernel32.dll", "user32.dll",  "gdi32.dll",   "msvcrt.dll",   "advapi32.dll",
        "comctl32.dll", "shell32.dll", "ole32.dll",   "oleaut32.dll", "comdlg32.dll",
        "ntdll.dll",    "shlwapi.dll", "version.dll",
    };
    const IMAGE_DATA_DIRECTORY &dir =
        nt_->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    ASSERT_NE(dir.VirtualAddress, 0u) << "no import directory";
    const size_t offset = FileOffset(dir.VirtualAddress);
    ASSERT_NE(offset, 0u) << "import directory RVA " << Hex(dir.VirtualAddress)
                          << " is in no section";

    std::vector<std::string> imported;
    std::string functions;
    size_t count = 0;
    // One descriptor for each DLL, closed by a zeroed one. As with the function names, the end of
    // the file is the only other stop.
    for (size_t at = offset;; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const auto *desc = At<IMAGE_IMPORT_DESCRIPTOR>(at);
        ASSERT_NE(desc, nullptr) << "import directory runs past the end of the file";
        if (desc->Name == 0 && desc->FirstThunk == 0)
            break;
        imported.push_back(StringAt(desc->Name));
        functions += "\n  " + imported.back() + ":";
        // A failed ASSERT inside ListFunctions only leaves that function; this wrapper makes it
        // end the test as well. ListFunctions hands its results back through pointers because
        // ASSERT needs a function that returns void.
        ASSERT_NO_FATAL_FAILURE(ListFunctions(*desc, &functions, &count));
    }
    // What the docs leave to the build: the test command prints it.
    std::printf("[ figure   ] %s imports %zu functions:%s\n", g_exePath.c_str(), count,
                functions.c_str());

    // Built before the checks so that each failure message can show the full list of imports, not
    // just the DLL in question.
    std::string list;
    for (const std::string &name : imported)
        list += " " + name;
    for (const std::string &name : imported)
        EXPECT_EQ(kSystemDlls.count(Lower(name)), 1u)
            << "imports " << name << ", which is not a system DLL; all imports:" << list;
    // The program's own calls come from these; an empty walk would prove nothing.
    std::vector<std::string> needed = {"kernel32.dll", "msvcrt.dll"};
    if (!g_console)
        needed.push_back("user32.dll");
    for (const std::string &dll : needed)
        EXPECT_TRUE(std::any_of(imported.begin(), imported.end(),
                                [&](const std::string &name) { return Lower(name) == dll; }))
            << "expected an import of " << dll << ", seen:" << list;

    // A delay-loaded DLL would escape the check above.
    const IMAGE_DATA_DIRECTORY &delay =
        nt_->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT];
    // Delay-loaded DLLs are recorded in a directory of their own, which the walk above does not
    // read, so its size has to be 0.
    EXPECT_EQ(delay.Size, 0u) << "expected no delay-import directory, seen one of " << delay.Size
                              << " bytes";
}

// The dialog's code within 64 KiB, plus its icon. The icon's images and
// group take 2,728 bytes, and added 2,560 to the file of each executable
// from both compilers (slack in the resource section took the rest); its
// allowance is those bytes rounded up to the 512-byte file alignment.
// quobrix-cli.exe reads what other tools write and says what is wrong with
// it, which the dialog never does: it has a budget of its own, its icon
// included.
const size_t kCodeLimit = 64 * 1024;
// 2,728 bytes need six blocks of 512, which is 3,072. The icon test holds the group and its images
// to this same figure, so a larger icon fails there even when the whole file still fits.
const size_t kIconAllowance = 3 * 1024;
const size_t kConsoleLimit = 128 * 1024;

TEST_F(ExeFile, IsWithinItsSizeBudget)
{
    // For the dialog program this is 65,536 + 3,072 = 68,608 bytes; for the console program it is
    // 131,072, with nothing added for the icon.
    const size_t limit = g_console ? kConsoleLimit : kCodeLimit + kIconAllowance;
    EXPECT_LE(bytes_.size(), limit)
        << g_exePath << ": expected at most " << limit << " bytes, seen " << bytes_.size();
    std::printf("[ figure   ] %s is %zu bytes, at most %zu\n", g_exePath.c_str(), bytes_.size(),
                limit);
}

// ---------------------------------------------------------------------------
// Resources, through the loader.

const WORD kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);  // 1033
const WORD kMainDialog = IDD_MAIN;
// Identifier 1 is the one under which Windows looks for a program's manifest when it starts the
// process; under another number the manifest would have no effect there.
const WORD kManifest = 1;
// This identifies the icon group. The images have RT_ICON identifiers of their own, which the icon
// test reads from the group.
const WORD kMainIcon = 1;

// Base of three suites: its own, ConsoleManifest and ExeIcon. gtest runs suites one after another,
// so they can share the static module_, each loading it at its start and freeing it at its end.
class ExeResources : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        // With these flags the file is mapped for its resources only: its entry point does not run
        // and its imports are not loaded.
        module_ = LoadLibraryExA(g_exePath.c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    }
    static void TearDownTestSuite()
    {
        if (module_ != nullptr)
            FreeLibrary(module_);
        module_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(module_, nullptr) << "LoadLibraryExA(" << g_exePath
                                    << ") as a resource image failed, error " << GetLastError();
    }

    // Called by Windows once for each language found. param carries the address of the caller's
    // vector, and returning TRUE keeps the enumeration going.
    static BOOL CALLBACK AddLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR param)
    {
        reinterpret_cast<std::vector<WORD> *>(param)->push_back(language);
        return TRUE;
    }

    static std::vector<WORD> Languages(LPCSTR type, WORD id)
    {
        // A missing resource leaves the list empty, so comparing it with { 1033 } fails without a
        // separate check.
        std::vector<WORD> languages;
        EnumResourceLanguagesA(module_, type, MAKEINTRESOURCEA(id), AddLanguage,
                               reinterpret_cast<LONG_PTR>(&languages));
        return languages;
    }

    // The resource's bytes in language 1033; empty when there is none.
    static std::vector<unsigned char> Data(LPCSTR type, WORD id)
    {
        HRSRC info = FindResourceExA(module_, type, MAKEINTRESOURCEA(id), kEnglishUs);
        if (info == nullptr)
            return {};
        HGLOBAL handle = LoadResource(module_, info);
        const auto *data = static_cast<const unsigned char *>(LockResource(handle));
        if (data == nullptr)
            return {};
        // The bytes are copied because the locked pointer refers to memory of the loaded module
        // and is valid only while that module stays loaded. Nothing has to be unlocked or freed
        // for the handle.
        return std::vector<unsigned char>(data, data + SizeofResource(module_, info));
    }

    static HMODULE module_;
};

HMODULE ExeResources::module_ = nullptr;

// For failure messages: a single 1033 gives "{ 1033 }" and an empty list "{ }".
std::string LanguageList(const std::vector<WORD> &languages)
{
    std::string out = "{";
    for (WORD language : languages)
        out += " " + std::to_string(language);
    return out + " }";
}

TEST_F(ExeResources, DialogAndManifestAreOnlyInEnglishUs)
{
    // Comparing the whole list also catches an extra copy: the same resource in a second language
    // would give two entries.
    const std::vector<WORD> expected = {kEnglishUs};
    EXPECT_EQ(Languages(RT_DIALOG, kMainDialog), expected)
        << "RT_DIALOG " << kMainDialog << ": expected languages { 1033 }, seen "
        << LanguageList(Languages(RT_DIALOG, kMainDialog));
    EXPECT_EQ(Languages(RT_MANIFEST, kManifest), expected)
        << "RT_MANIFEST " << kManifest << ": expected languages { 1033 }, seen "
        << LanguageList(Languages(RT_MANIFEST, kManifest));
}

// The manifest asks for Common Controls 6 and nothing else: no execution
// level and no compatibility list.
TEST_F(ExeResources, ManifestRequestsCommonControls6Only)
{
    const std::vector<unsigned char> data = Data(RT_MANIFEST, kManifest);
    ASSERT_FALSE(data.empty()) << "no RT_MANIFEST resource " << kManifest << " in language 1033";
    // Built from both ends because resource data has a size and no terminating zero.
    const std::string text(data.begin(), data.end());

    // Every element, by name, in document order.
    static const std::regex element("<([A-Za-z][A-Za-z0-9:._-]*)");
    std::vector<std::string> elements;
    // A letter must follow the "<", so closing tags and the XML declaration do not match and an
    // element is counted once. The default-constructed iterator marks the end.
    for (std::sregex_iterator it(text.begin(), text.end(), element), end; it != end; ++it)
        elements.push_back((*it)[1]);
    // Comparing the exact list is what rules out an execution level or a compatibility section:
    // either would add element names.
    const std::vector<std::string> expectedElements = {"assembly", "dependency",
                                                       "dependentAssembly", "assemblyIdentity"};
    std::string seenElements;
    for (const std::string &name : elements)
        seenElements += " <" + name + ">";
    EXPECT_EQ(elements, expectedElements)
        << "manifest elements: expected <assembly> <dependency> <dependentAssembly> "
           "<assemblyIdentity>, seen"
        << seenElements << "\nmanifest:\n"
        << text;

    static const std::regex assembly("<assembly\\s[^>]*manifestVersion=\"1\\.0\"");
    EXPECT_TRUE(std::regex_search(text, assembly))
        << "expected <assembly manifestVersion=\"1.0\">, manifest:\n"
        << text;

    std::smatch identity;
    static const std::regex identityElement("<assemblyIdentity\\s([^>]*)>");
    ASSERT_TRUE(std::regex_search(text, identity, identityElement))
        << "no <assemblyIdentity> in the manifest:\n"
        << text;
    // A map makes the order of the attributes irrelevant, while comparing it whole still catches a
    // missing, changed or added one.
    std::map<std::string, std::string> attributes;
    static const std::regex attribute("([A-Za-z]+)\\s*=\\s*\"([^\"]*)\"");
    // The named copy has to outlive the loop, because the regex iterator keeps pointing into the
    // string it searches.
    const std::string inside = identity[1];
    for (std::sregex_iterator it(inside.begin(), inside.end(), attribute), end; it != end; ++it)
        attributes[(*it)[1]] = (*it)[2];
    const std::map<std::string, std::string> expected = {
        {"type", "win32"},
        {"name", "Microsoft.Windows.Common-Controls"},
        {"version", "6.0.0.0"},
        {"processorArchitecture", "x86"},
        {"publicKeyToken", "6595b64144ccf1df"},
        {"language", "*"},
    };
    EXPECT_EQ(attributes, expected) << "dependent assembly identity: expected type=win32 "
                                       "name=Microsoft.Windows.Common-Controls version=6.0.0.0 "
                                       "processorArchitecture=x86 "
                                       "publicKeyToken=6595b64144ccf1df language=*, seen: "
                                    << inside;
}

// quobrix-cli.exe's manifest is a console program's: it runs as its
// invoker (no elevation prompt, no file and registry virtualisation) and
// names the Windows versions it supports, without Common Controls.
class ConsoleManifest : public ExeResources
{
};

TEST_F(ConsoleManifest, RunsAsInvokerOnTheSupportedWindows)
{
    EXPECT_EQ(Languages(RT_MANIFEST, kManifest), std::vector<WORD>{kEnglishUs})
        << "RT_MANIFEST " << kManifest << ": expected languages { 1033 }, seen "
        << LanguageList(Languages(RT_MANIFEST, kManifest));
    const std::vector<unsigned char> data = Data(RT_MANIFEST, kManifest);
    ASSERT_FALSE(data.empty()) << "no RT_MANIFEST resource " << kManifest << " in language 1033";
    const std::string text(data.begin(), data.end());

    // Expects level before uiAccess in a self-closing tag, though line breaks between the
    // attributes are fine.
    static const std::regex level(
        "<requestedExecutionLevel\\s+level=\"asInvoker\"\\s+uiAccess=\"false\"\\s*/>");
    EXPECT_TRUE(std::regex_search(text, level))
        << "expected <requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>, "
           "manifest:\n"
        << text;
    EXPECT_EQ(text.find("Common-Controls"), std::string::npos)
        << "a console program asks for no Common Controls, manifest:\n"
        << text;

    // Matches only lower-case hex digits: an identifier written in capitals would not be collected
    // and would show up as missing.
    static const std::regex supported("<supportedOS\\s+Id=\"(\\{[0-9a-f-]+\\})\"");
    // A set, so order and repeats do not matter, but an identifier beyond the expected five fails
    // the comparison.
    std::set<std::string> ids;
    for (std::sregex_iterator it(text.begin(), text.end(), supported), end; it != end; ++it)
        ids.insert((*it)[1]);
    const std::set<std::string> expected = {
        "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Vista
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
    };
    EXPECT_EQ(ids, expected) << "supportedOS: expected Vista, 7, 8, 8.1 and 10, manifest:\n"
                             << text;
}

// Both programs carry the icon; suite of its own so that quobrix-cli.exe,
// which has no dialog, runs it too.
class ExeIcon : public ExeResources
{
};

// Adds the bytes up from the lowest: 28 00 00 00 gives 40. Bytes beyond the end of data count as
// zero, so a truncated image leads to a failed comparison and not to a read past the buffer. size
// must be at most 4 to fit the result.
uint32_t LittleEndian(const std::vector<unsigned char> &data, size_t offset, size_t size)
{
    uint32_t value = 0;
    for (size_t i = 0; i < size && offset + i < data.size(); ++i)
        value |= static_cast<uint32_t>(data[offset + i]) << (8 * i);
    return value;
}

// The icon group, as the shell and the window manager choose an image from
// it: 16, 32 and 48 pixels, each an uncompressed bitmap (Windows XP shows
// no PNG image) of the size and depth the group says, which the platform
// can turn into an icon.
TEST_F(ExeIcon, GroupHolds16_32And48PixelBitmaps)
{
    const std::vector<unsigned char> group = Data(RT_GROUP_ICON, kMainIcon);
    ASSERT_GE(group.size(), 6u) << "no RT_GROUP_ICON resource " << kMainIcon << " in language 1033";
    EXPECT_EQ(LittleEndian(group, 0, 2), 0u) << "group header: reserved";
    EXPECT_EQ(LittleEndian(group, 2, 2), 1u) << "group header: type (1, icon)";
    const std::vector<uint32_t> sizes = {16, 32, 48};
    const size_t count = LittleEndian(group, 4, 2);
    // Fatal, because the loop uses count to index both sizes and the group's entries.
    ASSERT_EQ(count, sizes.size()) << "images in the group";
    // Three images make 6 + 14 * 3 = 48 bytes. Once this holds, the direct reads of group[at] and
    // group[at + 1] stay inside the data.
    ASSERT_EQ(group.size(), 6 + 14 * count) << "group size";

    // Starts from the group's own size, since the allowance covers the group as well as the
    // images.
    size_t iconBytes = group.size();
    for (size_t k = 0; k < count; ++k) {
        // GRPICONDIRENTRY: width, height, colours, reserved, planes, bit
        // count, bytes, identifier of the RT_ICON resource.
        const size_t at = 6 + 14 * k;
        const uint32_t width = group[at], height = group[at + 1];
        const uint32_t bitCount = LittleEndian(group, at + 6, 2);
        const uint32_t bytes = LittleEndian(group, at + 8, 4);
        const auto id = static_cast<WORD>(LittleEndian(group, at + 12, 2));
        SCOPED_TRACE("image " + std::to_string(k + 1) + " (RT_ICON " + std::to_string(id) + ")");
        EXPECT_EQ(width, sizes[k]) << "width";
        EXPECT_EQ(height, sizes[k]) << "height";

        const std::vector<unsigned char> image = Data(RT_ICON, id);
        ASSERT_EQ(image.size(), bytes) << "size of the image, against the group's";
        iconBytes += image.size();
        // BITMAPINFOHEADER: the height counts the colour and the mask rows.
        EXPECT_EQ(LittleEndian(image, 0, 4), sizeof(BITMAPINFOHEADER))
            << "header size (a PNG image has none)";
        EXPECT_EQ(LittleEndian(image, 4, 4), width) << "bitmap width";
        // A 16-pixel image therefore says 32 here: 16 rows of colour and 16 of mask.
        EXPECT_EQ(LittleEndian(image, 8, 4), 2 * height) << "bitmap height";
        EXPECT_EQ(LittleEndian(image, 14, 2), bitCount) << "bits per pixel";
        EXPECT_EQ(LittleEndian(image, 16, 4), static_cast<uint32_t>(BI_RGB)) << "compression";
        // TRUE asks for an icon rather than a cursor, and 0x00030000 is the format version this
        // function expects. The const_cast is there only because the parameter is not declared
        // const.
        HICON icon = CreateIconFromResourceEx(
            const_cast<BYTE *>(image.data()), static_cast<DWORD>(image.size()), TRUE, 0x00030000,
            static_cast<int>(width), static_cast<int>(height), LR_DEFAULTCOLOR);
        EXPECT_NE(icon, nullptr) << "the platform does not make an icon of it, error "
                                 << GetLastError();
        // An icon made this way belongs to the caller and has to be destroyed.
        if (icon != nullptr)
            DestroyIcon(icon);
    }
    EXPECT_LE(iconBytes, kIconAllowance) << "the icon outgrew its share of the size limit";
}

// The extended dialog template, laid out field by field as the dialog
// manager reads it, with a name for each field so that a difference says
// which one is wrong.
class TemplateWriter
{
  public:
    // Where one value lies in the template, in bytes. text tells Seen to decode characters instead
    // of a number, and tells the comparison to stop after a mismatch.
    struct Field {
        size_t offset;
        size_t size;
        std::string name;
        bool text;
    };

    void Word(const std::string &name, uint16_t value) { Number(name, value, 2); }
    void Dword(const std::string &name, uint32_t value) { Number(name, value, 4); }
    void Byte(const std::string &name, uint8_t value) { Number(name, value, 1); }
    // Writes each char as a 16-bit unit with a zero high byte, which suits the plain ASCII titles
    // used here. The terminator is pushed before the loop ends, so an empty title takes 2 bytes
    // and "Quobrix" takes 16.
    void Text(const std::string &name, const char *text)
    {
        const size_t start = bytes_.size();
        for (const char *c = text;; ++c) {
            bytes_.push_back(static_cast<unsigned char>(*c));
            bytes_.push_back(0);
            if (*c == '\0')
                break;
        }
        fields_.push_back({start, bytes_.size() - start, name, true});
    }
    // Items start on a DWORD boundary; the gap is zero bytes.
    void Align(const std::string &name)
    {
        // Counted from the start of the template. The dialog's header ends at byte 78, so two zero
        // bytes put the first item at 80. When there is no gap no field is recorded, so the list
        // holds no empty entries.
        const size_t start = bytes_.size();
        while (bytes_.size() % 4 != 0)
            bytes_.push_back(0);
        if (bytes_.size() != start)
            fields_.push_back({start, bytes_.size() - start, name, false});
    }

    const std::vector<unsigned char> &Bytes() const { return bytes_; }
    const std::vector<Field> &Fields() const { return fields_; }

  private:
    void Number(const std::string &name, uint32_t value, size_t size)
    {
        // Recorded before the bytes are pushed, so that the offset is where the value starts. The
        // value goes in lowest byte first: 0x80C008CA becomes CA 08 C0 80.
        fields_.push_back({bytes_.size(), size, name, false});
        for (size_t i = 0; i < size; ++i)
            bytes_.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }

    std::vector<unsigned char> bytes_;
    std::vector<Field> fields_;
};

// The order of the calls is the layout itself: moving, adding or dropping one shifts the offsets
// of the fields after it.
TemplateWriter ExpectedMainDialog()
{
    TemplateWriter t;
    // Version 1 followed by 0xFFFF is what marks a template as the extended kind.
    t.Word("dlgVer", 1);
    t.Word("signature", 0xFFFF);
    t.Dword("helpID", 0);
    t.Dword("exStyle", kDialogExStyle);
    t.Dword("style", kDialogStyle);
    t.Word("cDlgItems", static_cast<uint16_t>(std::size(kControls)));
    t.Word("x", 0);
    t.Word("y", 0);
    t.Word("cx", kDialogWidth);
    t.Word("cy", kDialogHeight);
    t.Word("menu (none)", 0);
    t.Word("windowClass (default)", 0);
    t.Text("title", "Quobrix");
    // The five font fields are present because kDialogStyle includes the DS_SETFONT bit, 0x40.
    // Without that bit the template would go straight from the title to the items.
    t.Word("pointsize", 8);
    t.Word("weight", 400);
    t.Byte("italic", 0);
    t.Byte("charset", 1);
    t.Text("typeface", "MS Shell Dlg");
    int order = 1;
    // The table's order is the order in the template, which also sets the tab order, so entries in
    // kControls cannot be rearranged freely.
    for (const Control &c : kControls) {
        const std::string item = "item " + std::to_string(order++) + " (id " +
                                 std::to_string(c.id) + " \"" + c.title + "\") ";
        t.Align(item + "alignment");
        t.Dword(item + "helpID", 0);
        t.Dword(item + "exStyle", 0);
        t.Dword(item + "style", c.style);
        t.Word(item + "x", static_cast<uint16_t>(c.x));
        t.Word(item + "y", static_cast<uint16_t>(c.y));
        t.Word(item + "cx", static_cast<uint16_t>(c.cx));
        t.Word(item + "cy", static_cast<uint16_t>(c.cy));
        t.Dword(item + "id", static_cast<uint32_t>(c.id));
        // 0xFFFF says that an ordinal follows in place of a class name as text.
        t.Word(item + "windowClass (ordinal marker)", 0xFFFF);
        t.Word(item + "windowClass", c.classOrdinal);
        t.Text(item + "title", c.title);
        t.Word(item + "extraCount (creation data)", 0);
    }
    return t;
}

// Used on the expected bytes and on the real ones, so both halves of a failure message read alike.
// It has to cope with data that ends before or inside the field.
std::string Seen(const std::vector<unsigned char> &data, const TemplateWriter::Field &field)
{
    if (field.offset >= data.size())
        return "nothing (template ends at byte " + std::to_string(data.size()) + ")";
    if (field.text) {
        std::string text = "\"";
        // Reads up to the zero in the data and not for field.size bytes, because the real text may
        // be shorter or longer than the expected one.
        for (size_t at = field.offset; at + 1 < data.size(); at += 2) {
            const auto code = static_cast<unsigned>(data[at] | (data[at + 1] << 8));
            if (code == 0)
                return text + "\"";
            text += code < 0x80 ? static_cast<char>(code) : '?';
        }
        return text + "\" without a terminating zero";
    }
    // A number cut off by the end of the data is reported as such, not shown as a partial value.
    if (field.offset + field.size > data.size())
        return "a truncated value (template ends at byte " + std::to_string(data.size()) + ")";
    uint32_t value = 0;
    for (size_t i = 0; i < field.size; ++i)
        value |= static_cast<uint32_t>(data[field.offset + i]) << (8 * i);
    return Hex(value) + " (" + std::to_string(value) + ")";
}

TEST_F(ExeResources, MainDialogTemplateBytesAreExact)
{
    const std::vector<unsigned char> data = Data(RT_DIALOG, kMainDialog);
    ASSERT_FALSE(data.empty()) << "no RT_DIALOG resource " << kMainDialog << " in language 1033";

    const TemplateWriter expected = ExpectedMainDialog();
    const std::vector<unsigned char> &want = expected.Bytes();
    for (const TemplateWriter::Field &field : expected.Fields()) {
        // The bounds test comes first and guards std::equal, which would otherwise read past the
        // end of a short resource.
        const bool same =
            field.offset + field.size <= data.size() &&
            std::equal(want.begin() + static_cast<std::ptrdiff_t>(field.offset),
                       want.begin() + static_cast<std::ptrdiff_t>(field.offset + field.size),
                       data.begin() + static_cast<std::ptrdiff_t>(field.offset));
        if (same)
            continue;
        // Does not end the test, so several wrong numbers show up in one run.
        ADD_FAILURE() << "dialog " << kMainDialog << ", " << field.name << " at byte "
                      << field.offset << ": expected " << Seen(want, field) << ", seen "
                      << Seen(data, field);
        // A text of another length shifts everything after it.
        if (field.text)
            break;
    }
    // Catches bytes after the last expected field, which the loop never looks at. The twelve
    // controls make a template of 506 bytes.
    EXPECT_EQ(data.size(), want.size()) << "dialog " << kMainDialog << ": expected a template of "
                                        << want.size() << " bytes, seen " << data.size();
}

}  // namespace

int main(int argc, char **argv)
{
    // Removes gtest's own options from argc and argv, so the argument counts below cover only the
    // path and --console. It has to come first for that reason.
    testing::InitGoogleTest(&argc, argv);
    g_console = argc == 3 && std::strcmp(argv[2], "--console") == 0;
    if (argc != 2 && !g_console) {
        std::fprintf(stderr, "usage: pe_test PATH\\TO\\Quobrix.exe [--console]\n");
        // Differs from the 1 that RUN_ALL_TESTS returns for failed tests, so a wrong call can be
        // told from a failure.
        return 2;
    }
    g_exePath = WindowsPath(argv[1]);
    return RUN_ALL_TESTS();
}
