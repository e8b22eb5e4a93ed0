// The build step that makes the resource file and appends it to the executable:
//   rux_mkres <executable> <resource file>
// writes the resource file and then appends it to the executable with its trailer.

#include "resources/ResourceBuilder.h"
#include "tv/AppendedResources.h"
#include "tv/TMemoryStream.h"
#include "tv/TResourceFile.h"

#include <cstdio>
#include <fstream>
#include <memory>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <executable> <resource file>\n", argv[0]);
        return 2;
    }
    RegisterResourceTypes();
    auto stream = std::make_unique<TMemoryStream>();
    TMemoryStream* memory = stream.get();
    TResourceFile file(std::move(stream));
    PutAllResources(file);
    file.Flush();
    if (memory->Status != 0) {
        std::fprintf(stderr, "%s: stream error %d while building the resources\n", argv[0],
                     memory->Status);
        return 1;
    }
    {
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        const auto& bytes = memory->Bytes();
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
            return 1;
        }
    }
    if (!AppendResources(argv[1], argv[2])) {
        std::fprintf(stderr, "%s: cannot append the resources to %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
