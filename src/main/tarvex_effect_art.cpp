#include "tarvex_effect_art.h"

#include <nlohmann/json.hpp>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr double kPi = 3.14159265358979323846;

bool EffectArtFail(const std::string& where, const std::string& what)
{
    std::fprintf(stderr, "tarvex-art: %s: %s\n", where.c_str(), what.c_str());
    return false;
}

bool EffectArtReadJson(const fs::path& path, Json& json)
{
    std::ifstream file(path);
    if (!file)
        return EffectArtFail(path.string(), "cannot be read");
    json = Json::parse(file, nullptr, false);
    if (json.is_discarded())
        return EffectArtFail(path.string(), "is not JSON");
    return true;
}

// Writes beside and renames, so a reader never finds half a file.
bool EffectArtWriteFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
            return EffectArtFail(path.string(), "cannot be written");
    }
    fs::rename(temporary, path, error);
    return !error || EffectArtFail(path.string(), "cannot be renamed into place");
}

void EffectArtPut16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void EffectArtPut32(std::vector<uint8_t>& b, uint32_t v)
{
    EffectArtPut16(b, v & 0xFFFF);
    EffectArtPut16(b, v >> 16);
}

std::vector<uint8_t> EffectArtWave(const std::vector<int16_t>& samples, uint32_t rate)
{
    std::vector<uint8_t> b;
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    for (char c : std::string("RIFF"))
        b.push_back(static_cast<uint8_t>(c));
    EffectArtPut32(b, 36 + dataBytes);
    for (char c : std::string("WAVEfmt "))
        b.push_back(static_cast<uint8_t>(c));
    EffectArtPut32(b, 16);
    EffectArtPut16(b, 1);
    EffectArtPut16(b, 1);
    EffectArtPut32(b, rate);
    EffectArtPut32(b, rate * 2);
    EffectArtPut16(b, 2);
    EffectArtPut16(b, 16);
    for (char c : std::string("data"))
        b.push_back(static_cast<uint8_t>(c));
    EffectArtPut32(b, dataBytes);
    for (int16_t s : samples)
        EffectArtPut16(b, static_cast<uint16_t>(s));
    return b;
}

// The envelope at t seconds of a layer: a linear rise over the attack,
// then an exponential fall with the decay as its time constant.
double EffectArtEnvelope(double t, double attack, double decay)
{
    if (t < 0)
        return 0;
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / std::max(decay, 1e-4));
}

// One layer into the mix: a band of noise or a tone sweep.
bool EffectArtLayer(const Json& layer, uint32_t rate, std::minstd_rand& noise, std::vector<double>& mix,
                    std::size_t start, const std::string& where)
{
    const double attack = layer.value("attack_ms", 1.0) / 1000.0;
    const double decay = layer.value("decay_ms", 100.0) / 1000.0;
    const double level = layer.value("level", 0.5);
    const double delay = layer.value("delay_ms", 0.0) / 1000.0;
    const double dt = 1.0 / rate;
    if (layer.contains("noise")) {
        const Json& band = layer["noise"];
        if (!band.is_array() || band.size() != 2)
            return EffectArtFail(where, "a noise layer needs [low, high] in Hz");
        // One-pole filters: a high-pass at the low edge, a low-pass at the high edge.
        const double low = band[0].get<double>();
        const double high = band[1].get<double>();
        const double a = std::exp(-2 * kPi * high * dt);
        const double b = std::exp(-2 * kPi * low * dt);
        double lowPassed = 0;
        double slow = 0;
        for (std::size_t i = start; i < mix.size(); ++i) {
            const double t = (i - start) * dt - delay;
            const double white = static_cast<double>(noise()) / std::minstd_rand::max() * 2.0 - 1.0;
            lowPassed = (1 - a) * white + a * lowPassed;
            slow = (1 - b) * lowPassed + b * slow;
            // Louder again for what the filters took away from a narrow band.
            mix[i] += (lowPassed - slow) * 2.0 * level * EffectArtEnvelope(t, attack, decay);
        }
        return true;
    }
    if (layer.contains("tone")) {
        const Json& sweep = layer["tone"];
        if (!sweep.is_array() || sweep.size() != 2)
            return EffectArtFail(where, "a tone layer needs [from, to] in Hz");
        const double from = sweep[0].get<double>();
        const double to = sweep[1].get<double>();
        double phase = 0;
        for (std::size_t i = start; i < mix.size(); ++i) {
            const double t = (i - start) * dt - delay;
            if (t < 0)
                continue;
            const double frequency = from * std::pow(to / from, std::min(1.0, t / std::max(decay * 3, 1e-3)));
            phase += 2 * kPi * frequency * dt;
            mix[i] += std::sin(phase) * level * EffectArtEnvelope(t, attack, decay);
        }
        return true;
    }
    return EffectArtFail(where, "a layer is neither noise nor tone");
}

bool EffectArtSounds(const fs::path& source, const fs::path& root)
{
    Json doc;
    if (!EffectArtReadJson(source, doc))
        return false;
    if (!doc.contains("sounds") || !doc["sounds"].is_array())
        return EffectArtFail(source.string(), "has no list of sounds");
    for (const Json& sound : doc["sounds"]) {
        const std::string file = sound.value("file", "");
        const std::string where = source.string() + ": " + file;
        const uint32_t rate = sound.value("rate", 22050u);
        const double length = sound.value("length_ms", 0.0) / 1000.0;
        if (file.empty() || file.find("..") != std::string::npos || rate < 8000 || rate > 48000 || length <= 0 ||
            length > 10 || !sound.contains("layers"))
            return EffectArtFail(where, "needs a file, a rate of 8000 to 48000, a length up to 10 s and layers");
        std::minstd_rand noise(sound.value("seed", 1u));
        std::vector<double> mix(static_cast<std::size_t>(length * rate), 0.0);
        int bursts = 1;
        double interval = 0;
        if (sound.contains("bursts")) {
            bursts = std::clamp(sound["bursts"].value("count", 1), 1, 50);
            interval = sound["bursts"].value("interval_ms", 0.0) / 1000.0;
        }
        for (int burst = 0; burst < bursts; ++burst) {
            const auto start = static_cast<std::size_t>(burst * interval * rate);
            if (start >= mix.size())
                break;
            for (const Json& layer : sound["layers"])
                if (!EffectArtLayer(layer, rate, noise, mix, start, where))
                    return false;
        }
        // A soft limit keeps sums of layers and bursts inside the range.
        std::vector<int16_t> samples(mix.size());
        for (std::size_t i = 0; i < mix.size(); ++i)
            samples[i] = static_cast<int16_t>(std::lround(std::tanh(mix[i]) * 30000.0));
        if (!EffectArtWriteFile(root / "Sounds" / file, EffectArtWave(samples, rate)))
            return false;
    }
    return true;
}

QColor EffectArtPaletteAt(const std::vector<QColor>& palette, double position)
{
    position = std::clamp(position, 0.0, 1.0) * static_cast<double>(palette.size() - 1);
    const auto index = std::min<std::size_t>(static_cast<std::size_t>(position), palette.size() - 2);
    const double f = position - static_cast<double>(index);
    const QColor& a = palette[index];
    const QColor& b = palette[index + 1];
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * f),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * f),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * f));
}

// One frame: a fireball per burst on a transparent square. A fireball is a
// ring of puffs round a hot core, so its edge is ragged; the puffs swell,
// redden and turn to grey smoke that thins out over the last frames. The
// puffs' places come from a generator seeded per set, so a set always looks
// the same.
QImage EffectArtFrame(int side, int frame, int frames, double radius, const Json& bursts,
                      const std::vector<QColor>& palette, uint32_t seed)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double half = side / 2.0;
    const double progress = frames > 1 ? static_cast<double>(frame) / (frames - 1) : 0.0;
    const int peak = std::max(1, frames / 3);
    const double swell = frame < peak ? (frame + 1.0) / peak : 1.0 + 0.15 * (frame - peak) / std::max(1, frames - peak);
    const double r = std::max(1.0, radius * half * swell);
    const double opacity = progress < 0.55 ? 1.0 : std::max(0.0, 1.0 - (progress - 0.55) / 0.5);
    std::minstd_rand puffs(seed);
    const auto draw = [&painter](QPointF centre, double radius, QColor inner, QColor outer) {
        QRadialGradient gradient(centre, radius);
        gradient.setColorAt(0.0, inner);
        gradient.setColorAt(0.7, outer);
        QColor rim = outer;
        rim.setAlphaF(0);
        gradient.setColorAt(1.0, rim);
        painter.setBrush(gradient);
        painter.drawEllipse(centre, radius, radius);
    };
    for (const Json& burst : bursts) {
        const QPointF centre(half + burst[0].get<double>() * half, half + burst[1].get<double>() * half);
        constexpr int kPuffs = 7;
        for (int k = 0; k < kPuffs; ++k) {
            const double angle = 2 * kPi * (k + static_cast<double>(puffs() % 100) / 200.0) / kPuffs;
            const double distance = r * (0.35 + static_cast<double>(puffs() % 100) / 400.0);
            const double size = r * (0.45 + static_cast<double>(puffs() % 100) / 500.0);
            // Each puff lags the core a little: its colour runs later.
            const double lag = std::min(1.0, progress * 1.1 + 0.1 + static_cast<double>(puffs() % 100) / 1000.0);
            QColor inner = EffectArtPaletteAt(palette, lag);
            QColor outer = EffectArtPaletteAt(palette, std::min(1.0, lag + 0.3));
            inner.setAlphaF(static_cast<float>(opacity));
            outer.setAlphaF(static_cast<float>(opacity * 0.8));
            draw(centre + QPointF(std::cos(angle) * distance, std::sin(angle) * distance), size, inner, outer);
        }
        // The hot core while the fire burns.
        if (progress < 0.6) {
            QColor core = EffectArtPaletteAt(palette, progress * 0.8);
            QColor flame = EffectArtPaletteAt(palette, progress * 0.8 + 0.25);
            core.setAlphaF(1.0F);
            flame.setAlphaF(0.9F);
            draw(centre, r * 0.6, core, flame);
        }
    }
    return image;
}

// The colour file (RGB) and the alpha file (opacity in every channel).
bool EffectArtWriteAlphaPair(const QImage& frame, const fs::path& colourPath, const fs::path& alphaPath)
{
    QImage colour(frame.size(), QImage::Format_RGB32);
    QImage alpha(frame.size(), QImage::Format_RGB32);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb p = frame.pixel(x, y);
            colour.setPixel(x, y, qRgb(qRed(p), qGreen(p), qBlue(p)));
            alpha.setPixel(x, y, qRgb(qAlpha(p), qAlpha(p), qAlpha(p)));
        }
    std::error_code error;
    fs::create_directories(colourPath.parent_path(), error);
    if (!colour.save(QString::fromStdString(colourPath.string()), "BMP"))
        return EffectArtFail(colourPath.string(), "cannot be written");
    if (!alpha.save(QString::fromStdString(alphaPath.string()), "BMP"))
        return EffectArtFail(alphaPath.string(), "cannot be written");
    return true;
}

bool EffectArtExplosions(const fs::path& source, const fs::path& root)
{
    Json doc;
    if (!EffectArtReadJson(source, doc))
        return false;
    std::vector<QColor> palette;
    for (const Json& colour : doc.value("palette", Json::array()))
        palette.emplace_back(QString::fromStdString(colour.get<std::string>()));
    if (palette.size() < 2 || !doc.contains("sets") || !doc.contains("sizes"))
        return EffectArtFail(source.string(), "needs a palette of two colours or more, sets and sizes");
    const fs::path folder = root / "Graphics" / "Expl";
    for (const Json& set : doc["sets"]) {
        const std::string name = set.value("folder", "");
        const int frames = set.value("frames", 0);
        const double radius = set.value("radius", 0.5);
        const Json& bases = set["base"];
        if (name.empty() || frames < 1 || frames > 100 || !bases.is_array() || bases.empty())
            return EffectArtFail(source.string() + ": " + name, "needs a folder, 1 to 100 frames and its bases");
        for (std::size_t variant = 0; variant < bases.size(); ++variant) {
            const int side = bases.size() == 1 ? doc.value("bridgeSize", 50) : doc["sizes"][variant].get<int>();
            const std::string base = bases[variant].get<std::string>();
            for (int frame = 0; frame < frames; ++frame) {
                char digits[8];
                std::snprintf(digits, sizeof digits, "%03d", frame);
                // The same puffs for every frame of a set and size.
                uint32_t seed = 1 + static_cast<uint32_t>(variant) * 17;
                for (const char c : name)
                    seed = seed * 31 + static_cast<unsigned char>(c);
                const QImage image = EffectArtFrame(side, frame, frames, radius, set["bursts"], palette, seed);
                if (!EffectArtWriteAlphaPair(image, folder / name / (base + digits + ".bmp"),
                                             folder / name / (base + digits + "A.bmp")))
                    return false;
            }
        }
    }
    // Muzzle flashes: a cone from the centre toward the direction, one strip
    // of frames per direction (north first, clockwise).
    const Json& gunfire = doc.value("gunfire", Json::object());
    const int side = gunfire.value("size", 32);
    const int frames = gunfire.value("frames", 4);
    const QColor flash(QString::fromStdString(gunfire.value("colour", std::string("#ffd040"))));
    static constexpr const char* kDirections[8] = {"North", "NorthEast", "East", "SouthEast",
                                                   "South", "SouthWest", "West", "NorthWest"};
    for (int direction = 0; direction < 8; ++direction) {
        QImage strip(side, side * frames, QImage::Format_RGB32);
        strip.fill(Qt::white);
        QPainter painter(&strip);
        painter.setPen(Qt::NoPen);
        for (int frame = 0; frame < frames; ++frame) {
            painter.save();
            painter.translate(side / 2.0, side * frame + side / 2.0);
            painter.rotate(45.0 * direction);
            const double length = side * 0.45 * (frames - frame) / frames;
            QPolygonF cone;
            cone << QPointF(0, 0) << QPointF(-length * 0.35, -length) << QPointF(length * 0.35, -length);
            painter.setBrush(frame == 0 ? QColor(255, 250, 210) : flash);
            painter.drawPolygon(cone);
            painter.restore();
        }
        painter.end();
        const fs::path path = root / "Graphics" / "Forces" / "GunFire" / (std::string(kDirections[direction]) + ".bmp");
        std::error_code error;
        fs::create_directories(path.parent_path(), error);
        if (!strip.save(QString::fromStdString(path.string()), "BMP"))
            return EffectArtFail(path.string(), "cannot be written");
    }
    return true;
}
} // namespace

bool WriteTarvexEffectArt(const fs::path& sourceFolder, const fs::path& contentRoot)
{
    return EffectArtSounds(sourceFolder / "sounds.json", contentRoot) &&
           EffectArtExplosions(sourceFolder / "explosions.json", contentRoot);
}
