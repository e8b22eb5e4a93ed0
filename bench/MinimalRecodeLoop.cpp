// The floor for the batch recoding: read blocks (5120 bytes unless a size is given), translate
// each byte through one 256-entry table, write the block.
// Usage: rux_minimal_recode_loop TABLES.RUX record in out [block bytes]

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: %s TABLES.RUX record input output [block bytes]\n", argv[0]);
        return 2;
    }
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
    const int out = open(argv[4], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) {
        std::perror("open");
        return 1;
    }
    const long block = argc == 6 ? std::strtol(argv[5], nullptr, 10) : 5120;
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
    close(in);
    return close(out) == 0 ? 0 : 1;
}
