#!/usr/bin/env python3
"""Synthesises the game's sound clips into content/audio/ (mono, 22050 Hz, 16-bit WAV).

Everything is made from sine waves, our own noise generator and simple filters, with no randomness outside
the fixed seeds below, so the same script always writes the same bytes:

    tools/make_clips.py                  # (re)writes content/audio/
    tools/make_clips.py --check DIR      # exit 1 unless DIR holds exactly these bytes, within the size budget

Python 3 standard library only.
"""

import argparse
import io
import math
import os
import struct
import sys
import wave

RATE = 22050
# The whole folder must stay small enough to ship with the game.
BUDGET_BYTES = 1_500_000
TAU = 2.0 * math.pi
# Peaks, so that an effect over a song at the game's music volume (0.75) stays below full scale: the mixer
# clips hard at 1. Sounds that run under everything else (the engine, the bell) are quieter still.
EFFECT_PEAK = 0.55
SONG_PEAK = 0.55
BED_PEAK = 0.45


class Noise:
    """xorshift32: white noise in -1..1 that is the same on every platform and Python version."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x / 2147483648.0 - 1.0


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def add(into, part, at_seconds=0.0, gain=1.0):
    """Mixes `part` into `into` starting at `at_seconds`, growing `into` when needed."""
    start = int(round(at_seconds * RATE))
    end = start + len(part)
    if end > len(into):
        into.extend([0.0] * (end - len(into)))
    for i, value in enumerate(part):
        into[start + i] += value * gain
    return into


def envelope(n, attack, decay, sustain, release, total=None):
    """Attack, decay to the sustain level, hold, release; times in seconds, over n samples."""
    a = max(1, int(attack * RATE))
    d = max(1, int(decay * RATE))
    r = max(1, int(release * RATE))
    out = []
    for i in range(n):
        if i < a:
            level = i / a
        elif i < a + d:
            level = 1.0 - (1.0 - sustain) * (i - a) / d
        else:
            level = sustain
        if i >= n - r:
            level *= (n - i) / r
        out.append(level)
    return out


def tone(freq, seconds, partials=((1, 1.0),), attack=0.005, decay=0.1, sustain=0.7, release=0.05,
         vibrato=0.0, vibrato_rate=5.0, glide_to=None):
    """A note of harmonic partials (multiple, amplitude) under an envelope; optional vibrato and glide."""
    n = int(round(seconds * RATE))
    env = envelope(n, attack, decay, sustain, release)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq if glide_to is None else freq + (glide_to - freq) * (i / n)
        if vibrato:
            f *= 1.0 + vibrato * math.sin(TAU * vibrato_rate * t)
        phase += TAU * f / RATE
        value = 0.0
        for multiple, amplitude in partials:
            value += amplitude * math.sin(phase * multiple)
        out[i] = value * env[i]
    return out


def bell(freq, seconds, decay=1.2):
    """Inharmonic partials with their own decays: a struck bell or a chime."""
    n = int(round(seconds * RATE))
    partials = ((1.0, 1.0, 1.0), (2.0, 0.6, 1.6), (2.76, 0.4, 2.2), (5.4, 0.25, 3.5), (8.93, 0.12, 5.0))
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        value = 0.0
        for ratio, amplitude, speed in partials:
            value += amplitude * math.exp(-t * speed / decay) * math.sin(TAU * freq * ratio * t)
        # A few milliseconds of attack, so the strike does not click.
        out[i] = value * min(1.0, i / (0.002 * RATE))
    return out


def lowpass(samples, cutoff):
    alpha = 1.0 - math.exp(-TAU * cutoff / RATE)
    out = []
    y = 0.0
    for x in samples:
        y += alpha * (x - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [x - l for x, l in zip(samples, low)]


def bandpass(samples, centre, q):
    """A two-pole resonator (constant peak gain), for vowel formants and hiss colour."""
    w = TAU * centre / RATE
    alpha = math.sin(w) / (2.0 * q)
    b0, b2 = alpha, -alpha
    a0, a1, a2 = 1.0 + alpha, -2.0 * math.cos(w), 1.0 - alpha
    out = []
    x1 = x2 = y1 = y2 = 0.0
    for x in samples:
        y = (b0 * x + b2 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1 = x1, x
        y2, y1 = y1, y
        out.append(y)
    return out


def noise(seconds, seed):
    source = Noise(seed)
    return [source.next() for _ in range(int(round(seconds * RATE)))]


def shape(samples, env):
    return [s * e for s, e in zip(samples, env)]


def decay_env(n, seconds):
    return [math.exp(-i / (seconds * RATE)) for i in range(n)]


def normalise(samples, peak):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def fade_edges(samples, seconds=0.004):
    """Ramps the first and last few milliseconds, so a clip starts and stops without a click."""
    n = min(len(samples) // 2, int(seconds * RATE))
    for i in range(n):
        samples[i] *= i / n
        samples[-1 - i] *= i / n
    return samples


def note(name):
    """'A4' -> 440 Hz; sharps as '#'."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semitone = names[name[0]] + (1 if "#" in name else 0)
    octave = int(name[-1])
    return 440.0 * 2.0 ** ((semitone + 12 * (octave - 4)) / 12.0)


# --- The effects ---------------------------------------------------------------------------------------


def level_complete():
    """A rising major arpeggio on a chime, ending on a held chord."""
    out = []
    steps = ["C5", "E5", "G5", "C6"]
    for k, name in enumerate(steps):
        add(out, bell(note(name), 0.9, decay=0.8), at_seconds=0.11 * k, gain=0.5)
    for name in ["C5", "E5", "G5", "C6"]:
        add(out, tone(note(name), 1.1, partials=((1, 1.0), (2, 0.3), (3, 0.12)), attack=0.02, decay=0.3,
                      sustain=0.5, release=0.5), at_seconds=0.5, gain=0.22)
    return fade_edges(normalise(out, EFFECT_PEAK))


def audience_scream():
    """A bus full of people crying out: voices on an 'ah' that rise and fall, with breath."""
    out = []
    voices = [(210.0, 0.00, 1.10, 11), (265.0, 0.03, 1.00, 12), (320.0, 0.06, 0.95, 13), (180.0, 0.02, 1.15, 14),
              (390.0, 0.08, 0.85, 15), (240.0, 0.05, 1.05, 16)]
    for base, start, length, seed in voices:
        n = int(length * RATE)
        jitter = Noise(seed)
        phase = 0.0
        raw = []
        for i in range(n):
            x = i / n
            # Up fast, hold, fall away, with a little shake of the voice.
            contour = 1.0 + 0.45 * math.sin(math.pi * min(1.0, x * 1.6)) - 0.25 * max(0.0, x - 0.6)
            f = base * contour * (1.0 + 0.012 * jitter.next())
            phase += TAU * f / RATE
            # A buzz rich in harmonics for the formants to shape.
            value = sum(math.sin(phase * h) / h for h in range(1, 12))
            raw.append(value)
        vowel = [a + 0.7 * b + 0.4 * c for a, b, c in
                 zip(bandpass(raw, 800.0, 5.0), bandpass(raw, 1200.0, 6.0), bandpass(raw, 2600.0, 8.0))]
        env = envelope(n, 0.06, 0.2, 0.8, 0.35)
        add(out, shape(vowel, env), at_seconds=start, gain=0.35)
    breath = bandpass(noise(1.2, 99), 1800.0, 0.8)
    add(out, shape(breath, envelope(len(breath), 0.05, 0.3, 0.5, 0.5)), gain=0.25)
    return fade_edges(normalise(out, EFFECT_PEAK))


def button_click(variant):
    """A short tick: a pitched blip over a bright noise transient; three variants in pitch."""
    pitch = [1800.0, 2200.0, 1500.0][variant]
    n = int(0.06 * RATE)
    blip = shape(tone(pitch, 0.06, partials=((1, 1.0), (2, 0.3)), attack=0.0005, decay=0.01, sustain=0.0,
                      release=0.001), [1.0] * n)
    tick = shape(highpass(noise(0.06, 21 + variant), 2500.0), decay_env(n, 0.004))
    out = [0.8 * b + 0.6 * t for b, t in zip(blip, tick)]
    return fade_edges(normalise(out, EFFECT_PEAK), 0.001)


def buy():
    """A till's 'ka-ching': a mechanical clack, then two bright chimes."""
    out = []
    clack = shape(bandpass(noise(0.08, 31), 900.0, 1.5), decay_env(int(0.08 * RATE), 0.012))
    add(out, clack, gain=0.9)
    add(out, bell(note("E6"), 0.7, decay=0.5), at_seconds=0.07, gain=0.45)
    add(out, bell(note("A6"), 0.6, decay=0.45), at_seconds=0.13, gain=0.5)
    return fade_edges(normalise(out, EFFECT_PEAK))


def loop_filtered(period, filter_):
    """Filters a periodic signal as if it had always been running, so the filtered loop is seamless too."""
    return filter_(period * 3)[len(period):2 * len(period)]


def bus_engine():
    """A diesel at idle, one second that loops seamlessly: every part repeats a whole number of times."""
    n = RATE  # one second
    firing = 27.0  # 27 firing pulses in the loop
    fade = int(0.1 * RATE)
    # The grit must loop too: the tail past the second is faded into its start, so the last sample runs on
    # into the first.
    grit = bandpass(noise(1.0 + fade / RATE, 41), 350.0, 1.2)
    for i in range(fade):
        w = i / fade
        grit[i] = grit[i] * w + grit[n + i] * (1.0 - w)
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        cycle = (firing * t) % 1.0
        pulse = math.exp(-cycle * 7.0)
        body = (math.sin(TAU * firing * t) + 0.6 * math.sin(TAU * 2 * firing * t) +
                0.35 * math.sin(TAU * 3 * firing * t) + 0.2 * math.sin(TAU * 5 * firing * t))
        out[i] = body * (0.55 + 0.45 * pulse) + grit[i] * (0.4 + 0.8 * pulse)
    return normalise(loop_filtered(out, lambda x: lowpass(x, 1400.0)), BED_PEAK)


def bus_horn():
    """A two-tone air horn."""
    out = []
    partials = tuple((h, 1.0 / h) for h in range(1, 9))
    for freq in (311.0, 392.0):
        add(out, tone(freq, 0.8, partials=partials, attack=0.03, decay=0.1, sustain=0.85, release=0.12), gain=0.5)
    return fade_edges(normalise(lowpass(out, 2600.0), EFFECT_PEAK))


def crossing_bell():
    """The level-crossing bell: two strikes a second, in a one-second loop."""
    out = [0.0] * RATE
    for k in range(2):
        # Each strike rings on for a whole loop, its tail wrapping round under the other strike.
        strike = bell(note("A5"), 1.0, decay=0.25)
        start = k * RATE // 2
        for i, value in enumerate(strike):
            out[(start + i) % RATE] += value
    return normalise(out, BED_PEAK)


def signal_red():
    """The cue for a light ahead turning red: two short falling beeps, low and plain so they never sound like
    a reward."""
    out = []
    partials = ((1, 1.0), (2, 0.35), (3, 0.12))
    for k, name in enumerate(("E5", "A4")):
        add(out, tone(note(name), 0.16, partials=partials, attack=0.004, decay=0.05, sustain=0.8, release=0.04),
            at_seconds=0.2 * k)
    return fade_edges(normalise(out, EFFECT_PEAK))


def door(opening):
    """A pneumatic door: a hiss of air, the leaves sliding, and a thump at the end (or the start, closing)."""
    out = []
    hiss = bandpass(noise(0.7, 51 if opening else 52), 3500.0, 0.7)
    hiss_env = envelope(len(hiss), 0.02, 0.2, 0.4, 0.3) if opening else envelope(len(hiss), 0.01, 0.1, 0.6, 0.45)
    add(out, shape(hiss, hiss_env), gain=0.5)
    slide = shape(bandpass(noise(0.45, 53 if opening else 54), 600.0, 2.0), envelope(int(0.45 * RATE), 0.05, 0.1,
                                                                                           0.8, 0.15))
    add(out, slide, at_seconds=0.1, gain=0.4)
    thump = [math.sin(TAU * (70.0 - 30.0 * i / 2000) * i / RATE) * math.exp(-i / (0.03 * RATE))
             for i in range(int(0.15 * RATE))]
    add(out, thump, at_seconds=0.55 if opening else 0.5, gain=0.9)
    return fade_edges(normalise(out, EFFECT_PEAK))


# --- The songs -----------------------------------------------------------------------------------------


def kick():
    n = int(0.25 * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        phase += TAU * (45.0 + 80.0 * math.exp(-t * 30.0)) / RATE
        out.append(math.sin(phase) * math.exp(-t * 12.0))
    return out


def snare(seed):
    n = int(0.18 * RATE)
    body = tone(185.0, 0.18, attack=0.001, decay=0.05, sustain=0.0, release=0.01)
    rattle = shape(highpass(noise(0.18, seed), 1500.0), decay_env(n, 0.05))
    return [0.5 * b + 0.7 * r for b, r in zip(body, rattle)]


def hat(seed):
    n = int(0.05 * RATE)
    return shape(highpass(noise(0.05, seed), 6000.0), decay_env(n, 0.012))


def song(bpm, chords, melody, bass_pattern, drums, lead_partials, pad_gain, seed):
    """Four bars of 4/4: a chord per bar, a bass line, a lead melody and a drum pattern of sixteenths."""
    beat = 60.0 / bpm
    bars = len(chords)
    out = silence(bars * 4 * beat)
    for bar, chord in enumerate(chords):
        start = bar * 4 * beat
        # Pad: the chord held through the bar, soft attack, slightly detuned pairs.
        for name in chord:
            for detune in (0.998, 1.002):
                pad = tone(note(name) * detune, 4 * beat, partials=((1, 1.0), (2, 0.25), (3, 0.1)), attack=0.25,
                           decay=0.3, sustain=0.8, release=0.4)
                add(out, pad, start, pad_gain)
        # Bass: the chord's root an octave or two down, on the pattern's eighths.
        root = note(chord[0]) / 4.0
        for step, accent in enumerate(bass_pattern):
            if accent:
                length = beat / 2 * 0.9
                add(out, tone(root, length, partials=((1, 1.0), (2, 0.5), (3, 0.2)), attack=0.005, decay=0.15,
                              sustain=0.5, release=0.04), start + step * beat / 2, 0.5 * accent)
    # Lead: (note or None, beats) in order across the bars.
    at = 0.0
    for name, beats in melody:
        if name is not None:
            add(out, tone(note(name), beats * beat * 0.95, partials=lead_partials, attack=0.01, decay=0.12,
                          sustain=0.6, release=0.08, vibrato=0.004, vibrato_rate=5.5), at, 0.3)
        at += beats * beat
    # Drums: per sixteenth, 'k' kick, 's' snare, 'h' hat, '.' rest; one pattern string per bar, repeated.
    sixteenth = beat / 4
    kick_sound = kick()
    for bar in range(bars):
        for i, mark in enumerate(drums):
            when = bar * 4 * beat + i * sixteenth
            if "k" in mark:
                add(out, kick_sound, when, 0.7)
            if "s" in mark:
                add(out, snare(seed + bar * 16 + i), when, 0.35)
            if "h" in mark:
                add(out, hat(seed + 1000 + bar * 16 + i), when, 0.18)
    # The song is cut to its bars, so a restart from the beginning keeps the beat.
    out = out[:int(round(bars * 4 * beat * RATE))]
    return fade_edges(normalise(out, SONG_PEAK), 0.01)


def menu_song():
    chords = [["C4", "E4", "G4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"]]
    melody = [("E5", 1), ("G5", 1), ("A5", 1.5), ("G5", 0.5),
              ("E5", 1), ("C5", 1), ("D5", 2),
              ("C5", 1), ("A4", 1), ("C5", 1), ("F5", 1),
              ("D5", 1.5), ("E5", 0.5), ("D5", 1), (None, 1)]
    bass = [1, 0, 0.6, 0, 1, 0, 0.6, 0.4]
    drums = ["kh", ".", "h", ".", "sh", ".", "h", ".", "kh", ".", "kh", ".", "sh", ".", "h", "h"]
    return song(110, chords, melody, bass, drums, ((1, 1.0), (2, 0.4), (3, 0.15)), 0.07, 7000)


def game_song():
    chords = [["A3", "C4", "E4"], ["F3", "A3", "C4"], ["C4", "E4", "G4"], ["G3", "B3", "D4"]]
    melody = [("A4", 0.5), ("C5", 0.5), ("E5", 1), ("D5", 0.5), ("C5", 0.5), ("D5", 1),
              ("C5", 0.5), ("A4", 0.5), ("F4", 1), ("A4", 1), ("C5", 1),
              ("E5", 0.5), ("G5", 0.5), ("E5", 1), ("D5", 0.5), ("C5", 0.5), ("E5", 1),
              ("D5", 1), ("B4", 1), ("G4", 1.5), (None, 0.5)]
    bass = [1, 0.5, 1, 0.5, 1, 0.5, 1, 0.7]
    drums = ["kh", "h", "h", "h", "sh", "h", "kh", "h", "kh", "h", "kh", "h", "sh", "h", "h", "s"]
    partials = ((1, 1.0), (3, 0.33), (5, 0.2), (7, 0.14))
    return song(140, chords, melody, bass, drums, partials, 0.06, 9000)


CLIPS = {
    "level_complete": level_complete,
    "audience_scream": audience_scream,
    "button_click_1": lambda: button_click(0),
    "button_click_2": lambda: button_click(1),
    "button_click_3": lambda: button_click(2),
    "buy": buy,
    "menu_song": menu_song,
    "game_song": game_song,
    "bus_engine": bus_engine,
    "bus_horn": bus_horn,
    "crossing_bell": crossing_bell,
    "signal_red": signal_red,
    "door_open": lambda: door(True),
    "door_close": lambda: door(False),
}


def wav_bytes(samples):
    frames = bytearray()
    for s in samples:
        frames += struct.pack("<h", max(-32768, min(32767, int(round(s * 32767.0)))))
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))
    return buffer.getvalue()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    default = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "audio")
    parser.add_argument("--check", metavar="DIR", help="compare DIR with the clips instead of writing them")
    parser.add_argument("--out", metavar="DIR", default=default, help="where to write (content/audio/)")
    args = parser.parse_args()

    made = {name + ".wav": wav_bytes(make()) for name, make in CLIPS.items()}
    total = sum(len(data) for data in made.values())
    if total > BUDGET_BYTES:
        print(f"the clips take {total} bytes, more than the budget of {BUDGET_BYTES}", file=sys.stderr)
        return 1

    if args.check:
        problems = []
        present = {f for f in os.listdir(args.check) if f.endswith(".wav")}
        for name, data in sorted(made.items()):
            path = os.path.join(args.check, name)
            if name not in present:
                problems.append(f"{name} is missing")
            elif open(path, "rb").read() != data:
                problems.append(f"{name} differs from what the generator makes")
        problems += [f"{name} is not made by the generator" for name in sorted(present - set(made))]
        for problem in problems:
            print(problem, file=sys.stderr)
        if not problems:
            print(f"{len(made)} clips, {total} bytes, as generated")
        return 1 if problems else 0

    os.makedirs(args.out, exist_ok=True)
    for name, data in sorted(made.items()):
        with open(os.path.join(args.out, name), "wb") as out:
            out.write(data)
    print(f"wrote {len(made)} clips, {total} bytes, to {os.path.normpath(args.out)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
