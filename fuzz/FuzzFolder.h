#pragma once
// One scratch folder per fuzzing process for the files the targets write; in
// memory where the system offers it, since every save is flushed to disk.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tavrin::fuzz {

// The folder, made on first use and removed when the process ends.
inline const std::string& ScratchFolder()
{
    struct Folder {
        std::string path;
        Folder()
        {
            const std::filesystem::path memory = "/dev/shm";
            const std::filesystem::path base =
                std::filesystem::is_directory(memory) ? memory : std::filesystem::temp_directory_path();
            path = (base / "tavrin-fuzz-XXXXXX").string();
            if (!mkdtemp(path.data()))
                std::abort();
        }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

inline void WriteBytes(const std::string& path, const uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.flush())
        std::abort();
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace tavrin::fuzz
