// The floor for the batch recoding: read 5120-byte blocks, translate each byte through one
// 256-entry table, write the block. Usage: rux_minimal_recode_loop TABLES.RUX record in out

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s TABLES.RUX record input output\n", argv[0]);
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
    std::array<unsigned char, 5120> input{};
    std::array<unsigned char, 5120> output{};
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
