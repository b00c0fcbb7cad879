// hymnsynth: renders the hymn recording "gimn.wav" played by the hymn page.
//
// The tune is a slow 4/4 march-hymn in B-flat major: a brass-like melody over sustained
// organ-like chords and a bass line, with a ritardando into a final long chord that fades out.
// Everything is computed with additive synthesis, so the output is the same on every run.
//
// Usage: hymnsynth OUTPUT.wav

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kSampleRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kBeatsPerBar = 4.0;
constexpr double kTempoBpm = 76.0;
constexpr double kTailSeconds = 1.2;
constexpr double kPeakDbfs = -1.0;

// The melody, one bar per '|': scale degree of B-flat major (1 = B-flat 4), "'" raises and ","
// lowers an octave, then ':' and the length in beats. "r" is a rest, "_" holds the previous note.
const char* const kMelody = "5:2 3:1 1:1 | 2:3 5,:1 |"
                            "1:1.5 2:0.5 3:1 1:1 | 5:2 6:1 5:1 | 4:1 3:1 2:1 3:0.5 4:0.5 |"
                            "3:2 2:2 |"
                            "1:1.5 2:0.5 3:1 1:1 | 6:2 1':1 6:1 | 5:1 4:1 3:1 2:1 | 1:3 r:1 |"
                            "3:1 4:1 5:1 6:1 | 7:1.5 1':0.5 2':2 | 3':1 4':2 3':1 |"
                            "2':2 1':1 7:1 |"
                            "1':1.5 7:0.5 6:1 5:1 | 6:1 1':1 5:2 | 4:1 3:1 2:2 | 1:4 | _:4";

// The harmony, bar by bar in the same way: chord name, ':' and its length in beats.
const char* const kChords = "I:4 | V:3 V7:1 |"
                            "I:4 | I:2 IV:1 I:1 | ii:1 I:1 V:2 | I:2 V:2 |"
                            "I:4 | IV:4 | I:1 ii:1 I64:1 V7:1 | I:4 |"
                            "I:2 IV:2 | V:4 | I:1 IV:2 I:1 | ii:2 I64:1 V7:1 |"
                            "I:2 IV:1 I:1 | IV:2 I:2 | ii:1 I64:1 V7:2 | I:4 | _:4";

// Loudness of each bar: the middle section swells to the climax in bars 13 and 14.
const double kBarDynamics[] = {0.75, 0.75, 0.80, 0.80, 0.80, 0.78, 0.82, 0.84, 0.84, 0.80,
                               0.86, 0.92, 1.00, 1.00, 0.96, 0.92, 0.90, 0.95, 0.95};

// Slower bars at the end: the last phrase broadens into the final chord.
double barStretch(int bar) {
    if (bar == 16) {
        return 1.12;
    }
    if (bar >= 17) {
        return 1.2;
    }
    return 1.0;
}

struct Event {
    int pitch; // MIDI note number, or -1 for a rest
    double startBeat;
    double beats;
};

struct Chord {
    std::vector<int> pitchClasses; // root first
    int bassPitchClass;
};

struct Timbre {
    std::vector<double> harmonics;
    double attack;  // seconds to full level
    double decay;   // seconds from full level to the sustain level
    double sustain; // fraction of full level held while the note lasts
    double release; // seconds to silence after the note ends
    double vibrato; // depth as a fraction of the frequency
};

int degreeToPitch(const std::string& token) {
    static const int kOffsets[] = {0, 2, 4, 5, 7, 9, 11};
    int degree = token.at(0) - '0';
    if (degree < 1 || degree > 7) {
        throw std::runtime_error("bad degree: " + token);
    }
    int pitch = 70 + kOffsets[degree - 1];
    for (char c : token.substr(1)) {
        pitch += c == '\'' ? 12 : (c == ',' ? -12 : 0);
    }
    return pitch;
}

Chord chordByName(const std::string& name) {
    // Pitch classes in B-flat major: B-flat 10, C 0, D 2, E-flat 3, F 5, G 7, A 9.
    if (name == "I") {
        return {{10, 2, 5}, 10};
    }
    if (name == "I64") {
        return {{10, 2, 5}, 5};
    }
    if (name == "ii") {
        return {{0, 3, 7}, 0};
    }
    if (name == "IV") {
        return {{3, 7, 10}, 3};
    }
    if (name == "V") {
        return {{5, 9, 0}, 5};
    }
    if (name == "V7") {
        return {{5, 9, 0, 3}, 5};
    }
    throw std::runtime_error("bad chord: " + name);
}

// Splits a score line into (symbol, beats) pairs and checks that every bar holds four beats.
std::vector<std::pair<std::string, double>> parseScore(const std::string& score) {
    std::vector<std::pair<std::string, double>> items;
    std::stringstream bars(score);
    std::string bar;
    int barNumber = 0;
    while (std::getline(bars, bar, '|')) {
        ++barNumber;
        std::stringstream tokens(bar);
        std::string token;
        double total = 0.0;
        while (tokens >> token) {
            auto colon = token.find(':');
            if (colon == std::string::npos) {
                throw std::runtime_error("missing length: " + token);
            }
            double beats = std::stod(token.substr(colon + 1));
            items.emplace_back(token.substr(0, colon), beats);
            total += beats;
        }
        if (std::abs(total - kBeatsPerBar) > 1e-9) {
            throw std::runtime_error("bar " + std::to_string(barNumber) + " does not hold 4 beats");
        }
    }
    return items;
}

double beatToSeconds(double beat) {
    const double beatSeconds = 60.0 / kTempoBpm;
    double seconds = 0.0;
    int bar = 0;
    while (beat > kBeatsPerBar) {
        seconds += kBeatsPerBar * beatSeconds * barStretch(bar);
        beat -= kBeatsPerBar;
        ++bar;
    }
    return seconds + beat * beatSeconds * barStretch(bar);
}

double dynamicsAt(double beat) {
    const int count = static_cast<int>(std::size(kBarDynamics));
    int bar = std::clamp(static_cast<int>(beat / kBeatsPerBar), 0, count - 1);
    return kBarDynamics[bar];
}

double midiToHz(double pitch) {
    return 440.0 * std::pow(2.0, (pitch - 69.0) / 12.0);
}

// Smallest pitch of the given class at or above the lower limit.
int placeAbove(int pitchClass, int lowest) {
    int pitch = lowest + ((pitchClass - lowest) % 12 + 12) % 12;
    return pitch;
}

double envelope(const Timbre& timbre, double t, double length) {
    double level;
    if (t < timbre.attack) {
        // Raised-cosine attack: soft onset without a click.
        level = 0.5 - 0.5 * std::cos(kPi * t / timbre.attack);
    } else if (t < timbre.attack + timbre.decay) {
        double x = (t - timbre.attack) / timbre.decay;
        level = 1.0 - (1.0 - timbre.sustain) * x;
    } else {
        level = timbre.sustain;
    }
    if (t > length) {
        double x = (t - length) / timbre.release;
        level *= x >= 1.0 ? 0.0 : 0.5 + 0.5 * std::cos(kPi * x);
    }
    return level;
}

// Adds one note to the mix. Higher harmonics follow the envelope more steeply, so the note
// opens up as it speaks and mellows as it dies away, as a brass instrument does.
void renderNote(std::vector<double>& mix, const Timbre& timbre, double pitch, double start,
                double length, double gain, double detuneCents) {
    const double hz = midiToHz(pitch) * std::pow(2.0, detuneCents / 1200.0);
    const auto first = static_cast<std::size_t>(start * kSampleRate);
    const auto count = static_cast<std::size_t>((length + timbre.release) * kSampleRate);
    double phase = 0.0;
    for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double env = envelope(timbre, t, length);
        // Vibrato fades in after the attack, as a player would add it.
        double vibratoDepth = timbre.vibrato * std::min(1.0, std::max(0.0, t - 0.25) / 0.4);
        double instantHz = hz * (1.0 + vibratoDepth * std::sin(2.0 * kPi * 5.2 * t));
        phase += 2.0 * kPi * instantHz / kSampleRate;
        double sample = 0.0;
        for (std::size_t k = 0; k < timbre.harmonics.size(); ++k) {
            double harmonicHz = hz * static_cast<double>(k + 1);
            if (harmonicHz > 0.45 * kSampleRate) {
                break;
            }
            double brightness = std::pow(env, 0.25 * static_cast<double>(k));
            sample +=
                timbre.harmonics[k] * brightness * std::sin(phase * static_cast<double>(k + 1));
        }
        mix[first + i] += gain * env * sample;
    }
}

// A small Schroeder reverberator (four damped combs, two all-passes) gives the dry voices the
// sound of a hall.
std::vector<double> addReverb(const std::vector<double>& dry) {
    const int combDelays[] = {558, 594, 638, 678};
    const int allpassDelays[] = {278, 112};
    const double feedback = 0.80;
    const double damping = 0.3;
    const double wetLevel = 0.22;

    std::vector<double> wet(dry.size(), 0.0);
    for (int delay : combDelays) {
        std::vector<double> line(static_cast<std::size_t>(delay), 0.0);
        std::size_t pos = 0;
        double filtered = 0.0;
        for (std::size_t i = 0; i < dry.size(); ++i) {
            double out = line[pos];
            filtered = out * (1.0 - damping) + filtered * damping;
            line[pos] = dry[i] + filtered * feedback;
            wet[i] += out * 0.25;
            pos = (pos + 1) % line.size();
        }
    }
    for (int delay : allpassDelays) {
        std::vector<double> line(static_cast<std::size_t>(delay), 0.0);
        std::size_t pos = 0;
        for (double& sample : wet) {
            double buffered = line[pos];
            double out = buffered - 0.5 * sample;
            line[pos] = sample + 0.5 * buffered;
            sample = out;
            pos = (pos + 1) % line.size();
        }
    }
    std::vector<double> result(dry.size());
    for (std::size_t i = 0; i < dry.size(); ++i) {
        result[i] = dry[i] + wetLevel * wet[i];
    }
    return result;
}

void writeLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        return false;
    }
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    writeLittleEndian(out, 36 + dataBytes, 4);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    writeLittleEndian(out, 16, 4);              // size of the format chunk
    writeLittleEndian(out, 1, 2);               // PCM
    writeLittleEndian(out, 1, 2);               // mono
    writeLittleEndian(out, kSampleRate, 4);     // samples a second
    writeLittleEndian(out, kSampleRate * 2, 4); // bytes a second
    writeLittleEndian(out, 2, 2);               // bytes a sample frame
    writeLittleEndian(out, 16, 2);              // bits a sample
    out.write("data", 4);
    writeLittleEndian(out, dataBytes, 4);
    for (std::int16_t s : samples) {
        writeLittleEndian(out, static_cast<std::uint16_t>(s), 2);
    }
    return static_cast<bool>(out);
}

std::vector<Event> melodyEvents() {
    std::vector<Event> events;
    double beat = 0.0;
    for (const auto& [symbol, beats] : parseScore(kMelody)) {
        if (symbol == "_" && !events.empty()) {
            events.back().beats += beats;
        } else {
            events.push_back({symbol == "r" ? -1 : degreeToPitch(symbol), beat, beats});
        }
        beat += beats;
    }
    return events;
}

struct ChordEvent {
    Chord chord;
    double startBeat;
    double beats;
};

std::vector<ChordEvent> chordEvents() {
    std::vector<ChordEvent> events;
    double beat = 0.0;
    for (const auto& [symbol, beats] : parseScore(kChords)) {
        if (symbol == "_" && !events.empty()) {
            events.back().beats += beats;
        } else {
            events.push_back({chordByName(symbol), beat, beats});
        }
        beat += beats;
    }
    return events;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: hymnsynth OUTPUT.wav\n";
        return 2;
    }

    const Timbre brass{{1.0, 0.62, 0.46, 0.30, 0.20, 0.12, 0.07}, 0.045, 0.22, 0.78, 0.16, 0.004};
    const Timbre organ{{1.0, 0.45, 0.22, 0.12, 0.05}, 0.10, 0.30, 0.85, 0.30, 0.0};
    const Timbre bass{{1.0, 0.55, 0.30, 0.14}, 0.05, 0.35, 0.70, 0.22, 0.0};

    std::vector<Event> melody;
    std::vector<ChordEvent> chords;
    try {
        melody = melodyEvents();
        chords = chordEvents();
    } catch (const std::exception& e) {
        std::cerr << "hymnsynth: " << e.what() << '\n';
        return 1;
    }

    const double endBeat = chords.back().startBeat + chords.back().beats;
    const double musicSeconds = beatToSeconds(endBeat);
    const double totalSeconds = musicSeconds + kTailSeconds;
    std::vector<double> mix(static_cast<std::size_t>(totalSeconds * kSampleRate), 0.0);

    for (const Event& e : melody) {
        if (e.pitch < 0) {
            continue;
        }
        double start = beatToSeconds(e.startBeat);
        // A short breath before the next note keeps repeated and stepwise notes articulated.
        double length = beatToSeconds(e.startBeat + e.beats) - start - 0.05;
        renderNote(mix, brass, e.pitch, start, length, 0.50 * dynamicsAt(e.startBeat), 0.0);
    }

    for (const ChordEvent& c : chords) {
        double start = beatToSeconds(c.startBeat);
        double length = beatToSeconds(c.startBeat + c.beats) - start - 0.02;
        double gain = 0.16 * dynamicsAt(c.startBeat);
        // Close voicing between G3 and F#4, under the melody; two slightly detuned copies of
        // each voice give the organ-like body.
        for (int pitchClass : c.chord.pitchClasses) {
            int pitch = placeAbove(pitchClass, 55);
            renderNote(mix, organ, pitch, start, length, gain, -3.0);
            renderNote(mix, organ, pitch, start, length, gain, 3.0);
        }

        // The bass marches in half notes: root, then fifth, on chords of a whole bar.
        const double bassGain = 0.42 * dynamicsAt(c.startBeat);
        int root = placeAbove(c.chord.bassPitchClass, 38);
        bool isFinal = &c == &chords.back();
        if (c.beats >= kBeatsPerBar && !isFinal &&
            c.chord.bassPitchClass == c.chord.pitchClasses[0]) {
            double middle = beatToSeconds(c.startBeat + 2.0);
            renderNote(mix, bass, root, start, middle - start - 0.04, bassGain, 0.0);
            int fifth = placeAbove(c.chord.pitchClasses[2], 38);
            renderNote(mix, bass, fifth, middle, start + length - middle, bassGain, 0.0);
        } else {
            renderNote(mix, bass, root, start, length, bassGain, 0.0);
        }
    }

    std::vector<double> wet = addReverb(mix);

    // The final chord fades out over its second bar and the tail.
    const double fadeStart = beatToSeconds(endBeat - kBeatsPerBar * 1.5);
    for (std::size_t i = 0; i < wet.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        if (t > fadeStart) {
            double x = std::min(1.0, (t - fadeStart) / (totalSeconds - fadeStart));
            wet[i] *= 0.5 + 0.5 * std::cos(kPi * x);
        }
    }

    double peak = 0.0;
    for (double s : wet) {
        peak = std::max(peak, std::abs(s));
    }
    const double target = std::pow(10.0, kPeakDbfs / 20.0) * 32767.0;
    const double scale = peak > 0.0 ? target / peak : 0.0;
    std::vector<std::int16_t> samples(wet.size());
    for (std::size_t i = 0; i < wet.size(); ++i) {
        double v = std::round(wet[i] * scale);
        samples[i] = static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
    }

    if (!writeWav(argv[1], samples)) {
        std::cerr << "hymnsynth: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
