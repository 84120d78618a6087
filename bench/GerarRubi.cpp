// Writes a large valid RUBI file for the demo ledger's company 1: payroll
// postings with debit and credit accounts of its chart, branches 1 to 3,
// and a complement of its own on every line (the employee's number), as a
// payroll export has: repeated texts would hide what the texts cost.

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s LINHAS SAIDA.txt\n", argv[0]);
        return 2;
    }
    const long lines = std::strtol(argv[1], nullptr, 10);
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    const int debits[] = {3101, 3102, 3103, 3104, 3105, 3106, 3107, 2101};
    const int credits[] = {2101, 2102, 2103, 2105, 2106, 2101, 1102, 2104};
    for (long i = 0; i < lines; ++i) {
        const int k = int(i % 8);
        const long cents = 10000 + (i * 7919) % 900000;
        char complement[31];
        std::snprintf(complement, sizeof complement, "FOLHA 11/2026 MAT %07ld", i + 1);
        char line[128];
        std::snprintf(line, sizeof line, "%08d%08d%08d%08d%08d%-30s%s%016ld%02ld\r\n", 10 + int(i % 4), 1 + int(i % 3), debits[k],
                      credits[k], 101 + int(i % 12), complement, "30112026", cents / 100, cents % 100);
        std::fputs(line, out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
