// pondrun_artgen RUNTIME_DIR LAYOUT_DIR
// Draws every picture and synthesises every sound of the game. The file list here matches the
// OUTPUT list in CMakeLists.txt.
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "image_files.hpp"
#include "pictures.hpp"
#include "sound.hpp"
#include "sounds.hpp"

namespace fs = std::filesystem;
using namespace pondrun::art;

namespace {

// Keep in step with PONDRUN_DESKTOP_ICON_SIZES in CMakeLists.txt.
constexpr int kDesktopIconSizes[] = {16, 32, 48, 64, 128, 256};
// The web page's icons for a phone's home screen; in step with PONDRUN_WEB_ICON_SIZES.
constexpr int kWebIconSizes[] = {192, 512};

// Writes the frog facing up and its three turned copies; going U, R, D, L the frog spins
// clockwise, which the death animation relies on.
void write_frog_facings(const Canvas& facing_up, const fs::path& dir, char pose_digit) {
    Canvas frog = facing_up;
    for (char facing : {'U', 'R', 'D', 'L'}) {
        write_gif(frog, dir / (std::string("frog") + facing + pose_digit + ".gif"));
        frog = rotated_clockwise(frog);
    }
}

// Vehicles are drawn facing right; the left-going ones are their mirror images.
void write_vehicle(const Canvas& facing_right, const fs::path& dir, const std::string& name) {
    write_gif(facing_right, dir / (name + "_right.gif"));
    write_gif(mirrored(facing_right), dir / (name + "_left.gif"));
}

void generate(const fs::path& runtime, const fs::path& layout) {
    fs::create_directories(runtime);
    fs::create_directories(layout);

    write_frog_facings(frog_from_above(FrogPose::Resting), runtime, '1');
    write_frog_facings(frog_from_above(FrogPose::Leaping), runtime, '2');
    write_gif(frog_at_home(), runtime / "frogHome.gif");
    write_gif(snake(0), runtime / "snake1.gif");
    write_gif(snake(1), runtime / "snake2.gif");
    for (const auto& [name, samples] : all_sounds()) write_wav(samples, kSampleRate, runtime / (name + ".wav"));

    write_vehicle(car(), layout, "car_blue");
    write_vehicle(van(), layout, "van");
    write_vehicle(lorry(), layout, "lorry");
    write_gif(log(40), layout / "log_short.gif");
    write_gif(log(80), layout / "log_middle.gif");
    write_gif(log(120), layout / "log_long.gif");
    write_gif(frog_seated(), layout / "frog_seated.gif");
    write_gif(frog_from_above(FrogPose::Spread), layout / "frog_life.gif");
    write_gif(snake(0), layout / "snake.gif");
    write_bmp(bay(), layout / "bay.bmp");
    write_bmp(icon(), layout / "icon.bmp");
    // The desktop's icons: the window icon itself at 32 pixels, every other size drawn afresh
    // from the icon's shapes, and those shapes as the scalable icon.
    const Drawing desktop_icon = icon_drawing();
    const auto write_icon = [&](int size) {
        const Canvas picture = size == 32 ? icon() : desktop_icon.rasterised(size);
        std::string name = "pondrun-";
        name += std::to_string(size);
        write_png(picture, layout / (name += ".png"));
    };
    for (int size : kDesktopIconSizes) write_icon(size);
    for (int size : kWebIconSizes) write_icon(size);
    write_svg(desktop_icon, 256, layout / "pondrun.svg");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " RUNTIME_DIR LAYOUT_DIR\n";
        return EXIT_FAILURE;
    }
    try {
        generate(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::cerr << argv[0] << ": " << e.what() << '\n';
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
