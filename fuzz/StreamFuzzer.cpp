// Streams of registered objects and resource files, as the program reads its resources and
// the objects inside its configuration. The first byte chooses the form:
//   0: a stream of objects one after the other (views, dialogs, menus, status lines,
//      collections, string lists, validators, associations); a view is also shown on the
//      desktop of a screen in memory and exchanges a data record of zeros;
//   1: a resource file, whose index is read and whose every object is loaded by key;
//   2: an executable with a resource file appended, read from a file through a buffer of the
//      size the second byte gives, as the program reads its own; it must read as the same
//      bytes held in memory do.
// An object read whole is written again, and what it wrote reads back whole as well.

#include "FuzzSupport.h"
#include "dos/Dos.h"
#include "terminal/HeadlessTerminal.h"
#include "tv/AppendedResources.h"
#include "tv/TApplication.h"
#include "tv/TBufStream.h"
#include "tv/TDeskTop.h"
#include "tv/TMemoryStream.h"
#include "tv/TResourceFile.h"
#include "tv/TScreen.h"
#include "tv/TStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int MaxObjects = 64;

void StoreAndReload(const TStreamable& obj) {
    TMemoryStream out;
    out.Put(&obj);
    fuzz::Check(out.Status == stOk, "an object read whole can be written");
    TMemoryStream in(out.Bytes());
    std::unique_ptr<TStreamable> again(in.Get());
    fuzz::Check(in.Status == stOk && again != nullptr, "an object written reads back whole");
    fuzz::Check(in.GetPos() == in.GetSize(), "an object reads back what it wrote, no more");
}

constexpr std::size_t MaxDataSize = 1 << 16;
constexpr int MaxDrawnCells = 300 * 100;

void ShowView(std::unique_ptr<TStreamable> obj) {
    auto* view = dynamic_cast<TView*>(obj.get());
    TDeskTop* desk = TProgram::DeskTop;
    // Drawing costs what the view covers; a view far larger than any screen only slows the
    // search down.
    if (view == nullptr || desk == nullptr || view->Size.X * view->Size.Y > MaxDrawnCells) return;
    obj.release();
    desk->Insert(view);
    view->DrawView();
    TScreen::Flush();
    const std::size_t size = view->DataSize();
    if (size <= MaxDataSize) {
        std::vector<std::uint8_t> rec(size);
        view->SetData(rec.data());
        view->GetData(rec.data());
        view->DrawView();
    }
    desk->Destroy(view);
}

void ReadObjects(TStream& s) {
    for (int i = 0; i < MaxObjects && s.Status == stOk && s.GetPos() < s.GetSize(); ++i) {
        std::unique_ptr<TStreamable> obj(s.Get());
        if (s.Status != stOk) {
            fuzz::Check(obj == nullptr, "a failed read gives no object");
            return;
        }
        if (obj) StoreAndReload(*obj);
        ShowView(std::move(obj));
    }
}

std::string HostDir;

/// What a resource file gives: each key and the bytes its object stores again, or the status
/// of the stream when it failed.
std::vector<std::string> ReadResourceFile(std::unique_ptr<TStream> stream) {
    std::vector<std::string> seen;
    TResourceFile file(std::move(stream));
    const int count = file.Count();
    for (int i = 0; i < count && i < MaxObjects; ++i) {
        std::unique_ptr<TStreamable> obj(file.Get(file.KeyAt(i)));
        std::string what = file.KeyAt(i) + "=";
        if (obj) {
            StoreAndReload(*obj);
            TMemoryStream out;
            out.Put(obj.get());
            what.append(out.Bytes().begin(), out.Bytes().end());
        }
        what += "/" + std::to_string(file.GetStream().Status);
        seen.push_back(what);
        // A failed object stops the stream: the rest of the file is lost, not misread.
        if (file.GetStream().Status != stOk) break;
    }
    return seen;
}

void ReadAppended(std::size_t bufSize, const std::vector<std::uint8_t>& bytes) {
    {
        std::ofstream out(HostDir + "/RUX.EXE", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    auto stream = std::make_unique<TBufStream>("F:\\RUX.EXE", stOpenRead, bufSize);
    if (!AttachAppendedResources(*stream)) return;
    const std::int64_t base = stream->WindowBase();
    const std::int64_t size = stream->GetSize();
    fuzz::Check(base >= 0 && size > 0 && base + size <= static_cast<std::int64_t>(bytes.size()),
                "the appended part lies inside the file");
    const std::vector<std::uint8_t> part(bytes.begin() + base, bytes.begin() + base + size);
    const std::vector<std::string> fromFile = ReadResourceFile(std::move(stream));
    const std::vector<std::string> fromMemory =
        ReadResourceFile(std::make_unique<TMemoryStream>(part));
    fuzz::Check(fromFile == fromMemory, "a buffered window reads as the bytes in memory");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::RegisterProgramTypes();
    static term::HeadlessTerminal screen(80, 25);
    TScreen::SetTerminal(&screen);
    static TApplication app;
    char pattern[] = "/tmp/rux-fuzz-streams-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    HostDir = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(HostDir, ignored);
    });
    ::setenv("RUX_DRIVE_F", HostDir.c_str(), 1);
    dos::InitDrives();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    switch (data[0] % 3) {
    case 0: {
        TMemoryStream s(std::move(bytes));
        ReadObjects(s);
        break;
    }
    case 1: ReadResourceFile(std::make_unique<TMemoryStream>(std::move(bytes))); break;
    default:
        ReadAppended(1 + data[1] * 16u, std::vector<std::uint8_t>(data + 2, data + size));
        break;
    }
    return 0;
}
