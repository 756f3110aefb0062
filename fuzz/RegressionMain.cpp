// fuzz/RegressionMain.cpp — runs a fuzz entry over files and folders without libFuzzer: the committed
// crash regressions and the seed files, in the normal build and under ctest.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Collects the regular files named on the command line or found under named folders, sorts the
// paths, and hands each file's bytes to the linked fuzz entry. A crash or abort in the entry ends
// the process, so the closing message appears only when every input ran to its end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Weak, so it resolves to null when the linked entry defines no initializer; main tests it before
// calling.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path p = argv[i];
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file()) files.push_back(e.path());
        } else if (std::filesystem::is_regular_file(p)) {
            files.push_back(p);
        } else {
            // A bad path stops the run here, before any input is executed.
            std::fprintf(stderr, "fuzz: no file or folder %s\n", argv[i]);
            return 2;
        }
    }
    // Directory iteration order is unspecified; sorting makes runs repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("fuzz: %zu inputs ran without a fault\n", files.size());
    return 0;
}
