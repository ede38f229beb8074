// The desktop's sound as it leaves the program: openal-soft's wave backend writes what the device would
// play to a file, read back here sample by sample.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/openal/openal_audio.h"
#include "engine/core/content.h"

namespace {

// The samples of a WAV file of 16-bit or 32-bit float samples, any number of channels, as -1..1.
std::vector<float> Read_Wav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples;
    if (data.size() < 12 || data.compare(0, 4, "RIFF") != 0 || data.compare(8, 4, "WAVE") != 0) return samples;
    auto u16 = [&](size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(data[at]) | static_cast<unsigned char>(data[at + 1])
                                                                                << 8);
    };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    unsigned format = 0, bits = 0;
    for (size_t at = 12; at + 8 <= data.size();) {
        const std::string id = data.substr(at, 4);
        size_t size = u32(at + 4);
        if (id == "data" && (size == 0 || size > data.size() - at - 8)) size = data.size() - at - 8;  // unfinished
        if (id == "fmt ") {
            format = u16(at + 8);
            bits = u16(at + 22);
            if (format == 0xFFFE) format = u16(at + 32);  // extensible: the sub-format's first two bytes
        } else if (id == "data") {
            for (size_t i = at + 8; i + bits / 8 <= at + 8 + size; i += bits / 8) {
                if (format == 1 && bits == 16) {
                    samples.push_back(static_cast<int16_t>(u16(i)) / 32768.0f);
                } else if (format == 3 && bits == 32) {
                    float f;
                    std::memcpy(&f, data.data() + i, 4);
                    samples.push_back(f);
                }
            }
        }
        at += 8 + size + (size & 1);
    }
    return samples;
}

}  // namespace

// A castle crushed, three times over, with its coins, a step and the foot's splash: through the mix and
// openal-soft the output stays at or under -1 dBFS, and is loud.
TEST(OpenAL_Mix, The_Desktop_Output_Peaks_At_Or_Under_Minus_1_dBFS) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zorv_openal_mix_test";
    std::filesystem::create_directories(dir);
    const std::string wav = (dir / "out.wav").string(), conf = (dir / "alsoft.conf").string();
    std::filesystem::remove(wav);
    std::ofstream(conf) << "[general]\ndrivers = wave\n[wave]\nfile = " << wav << "\n";
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);

    engine::Sound_Bank bank;
    ASSERT_TRUE(bank.Load(engine::Directory_Content(engine::Default_Content_Dir())));
    {
        auto audio = engine::Open_OpenAL_Audio();
        if (!audio) GTEST_SKIP() << "openal-soft's wave backend did not open";
        const auto start = std::chrono::steady_clock::now();
        int crushes = 0;
        for (int frame = 0; frame < 110; ++frame) {  // about 1.8 s at 60 frames a second
            if (frame % 30 == 5 && crushes < 3) {
                ++crushes;
                for (const char* name : {"Foot_Step", "Splash_01", "Crush_02", "Crush_Coin"})
                    audio->Play(bank.Get(name), engine::Sound_Play{name});
            }
            audio->Update();
            std::this_thread::sleep_until(start + std::chrono::microseconds(16667 * (frame + 1)));
        }
    }
    const std::vector<float> samples = Read_Wav(wav);
    ASSERT_GT(samples.size(), 20000u) << wav;
    float peak = 0;
    int at_ceiling = 0;  // a clipper flattens the tops of the waves against it; the limiter only touches it
    for (float s : samples) {
        peak = std::max(peak, std::fabs(s));
        if (std::fabs(s) >= engine::Sound_Ceiling - 2.0f / 32768) ++at_ceiling;
    }
    EXPECT_LE(peak, engine::Sound_Ceiling + 0.5f / 32768) << wav;
    EXPECT_GT(peak, 0.5f) << wav << ": the sounds did not come through";
    EXPECT_LT(at_ceiling, 40) << wav << ": flattened against the ceiling";
    std::printf("desktop output peak: %.4f (%.2f dBFS), %d samples at the ceiling\n", peak, 20 * std::log10(peak),
                at_ceiling);
}
