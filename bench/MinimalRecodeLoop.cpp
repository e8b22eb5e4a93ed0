// The floor for the batch recoding: read blocks (5120 bytes unless a size is given), translate
// each byte through one 256-entry table, write the block. With "replace", the floor for
// replacing a file the simplest safe way: the blocks go to a new file beside the output, which
// is flushed to the disk and renamed over the output, and the directory is flushed.
// Usage: rux_minimal_recode_loop TABLES.RUX record in out [block bytes] [replace]

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 5 || argc > 7 || (argc == 7 && std::string(argv[6]) != "replace")) {
        std::fprintf(stderr, "usage: %s TABLES.RUX record input output [block bytes] [replace]\n",
                     argv[0]);
        return 2;
    }
    const bool replace = argc == 7;
    std::array<unsigned char, 256> lookup{};
    for (int b = 0; b < 256; ++b)
        lookup[b] = static_cast<unsigned char>(b);
    const int tables = open(argv[1], O_RDONLY);
    const long record = std::strtol(argv[2], nullptr, 10);
    if (tables < 0 || pread(tables, lookup.data() + 128, 128, record * 128) != 128) {
        std::perror(argv[1]);
        return 1;
    }
    close(tables);
    const int in = open(argv[3], O_RDONLY);
    const std::string target = argv[4];
    const std::string written = replace ? target + ".new" : target;
    const int out = open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) {
        std::perror("open");
        return 1;
    }
    const long block = argc >= 6 ? std::strtol(argv[5], nullptr, 10) : 5120;
    if (block <= 0) {
        std::fprintf(stderr, "bad block size %s\n", argv[5]);
        return 2;
    }
    std::vector<unsigned char> input(static_cast<std::size_t>(block));
    std::vector<unsigned char> output(static_cast<std::size_t>(block));
    for (;;) {
        const ssize_t got = read(in, input.data(), input.size());
        if (got <= 0) break;
        for (ssize_t i = 0; i < got; ++i)
            output[i] = lookup[input[i]];
        if (write(out, output.data(), static_cast<size_t>(got)) != got) {
            std::perror("write");
            return 1;
        }
    }
    if (replace) {
        const std::string dir = target.find('/') == std::string::npos
                                    ? std::string(".")
                                    : target.substr(0, target.rfind('/') + 1);
        const int directory = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
        if (fdatasync(out) != 0 || close(out) != 0 ||
            rename(written.c_str(), target.c_str()) != 0 || directory < 0 ||
            fsync(directory) != 0) {
            std::perror(target.c_str());
            return 1;
        }
        close(directory);
        close(in);
        return 0;
    }
    close(in);
    return close(out) == 0 ? 0 : 1;
}
