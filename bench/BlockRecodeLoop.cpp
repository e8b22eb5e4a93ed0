// The floor for copying with decoding: read blocks of a given size, translate each byte through
// one 256-entry table, write the block to a new file.
// Usage: rux_block_recode_loop TABLES.RUX record block_bytes input output

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s TABLES.RUX record block_bytes input output\n", argv[0]);
        return 2;
    }
    unsigned char lookup[256];
    for (int b = 0; b < 256; ++b)
        lookup[b] = static_cast<unsigned char>(b);
    const int tables = open(argv[1], O_RDONLY);
    const long record = std::strtol(argv[2], nullptr, 10);
    const long block = std::strtol(argv[3], nullptr, 10);
    if (tables < 0 || pread(tables, lookup + 128, 128, record * 128) != 128 || block <= 0) {
        std::perror(argv[1]);
        return 1;
    }
    close(tables);
    const int in = open(argv[4], O_RDONLY);
    const int out = open(argv[5], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) {
        std::perror("open");
        return 1;
    }
    std::vector<unsigned char> buffer(static_cast<std::size_t>(block));
    for (;;) {
        const ssize_t got = read(in, buffer.data(), buffer.size());
        if (got <= 0) break;
        for (ssize_t i = 0; i < got; ++i)
            buffer[static_cast<std::size_t>(i)] = lookup[buffer[static_cast<std::size_t>(i)]];
        if (write(out, buffer.data(), static_cast<size_t>(got)) != got) {
            std::perror("write");
            return 1;
        }
    }
    close(in);
    return close(out) == 0 ? 0 : 1;
}
