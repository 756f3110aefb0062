#!/usr/bin/env python3
"""tools/audio/make_clips.py — synthesises the game's sound clips into assets/audio/ (standard library, and oggenc).

Every clip is 22050 Hz mono 16-bit PCM, rendered from fixed seeds, so running the tool again writes the
same samples (WAV files byte for byte); the music, "MS", is encoded to Ogg Vorbis by oggenc. One-shot clips get a DC-blocking high-pass, a raised-cosine fade in and out (they start and
end on silence) and a peak well below -1 dBFS. Loops ("MS", "Engine") are rendered on a circle: every
note tail or echo that runs past the end is folded into the start, so the last sample leads into the
first one with no seam, and they get no fades.

Run from anywhere:  python3 tools/audio/make_clips.py [--out DIR] [--only NAME ...]
It prints, per clip, its duration, peak, DC offset and (for loops) the jump across the loop point, and
fails when a clip breaks one of those limits.
"""

import argparse
import math
import os
import random
import struct
import sys
import subprocess
import wave

RATE = 22050
TWO_PI = 2.0 * math.pi
PEAK_LIMIT_DBFS = -1.0  # a hard limit; the clips aim lower, see each `peak_dbfs`
DC_LIMIT = 0.002  # of full scale


# ---------------------------------------------------------------------------------------------------
# Building blocks


def frames(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * frames(seconds)


def mix_into(buf, start, samples, gain=1.0, wrap=False):
    """Adds `samples` into `buf` from index `start`; with `wrap`, what runs past the end folds to the start."""
    n = len(buf)
    for i, s in enumerate(samples):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buf[j] += s * gain


def db_to_gain(db):
    return 10.0 ** (db / 20.0)


def gain_to_db(g):
    return 20.0 * math.log10(g) if g > 0 else float("-inf")


def one_pole_lowpass(samples, cutoff_hz, passes=1, circular=False):
    """A gentle 6 dB/octave low-pass; `cutoff_hz` may be a function of the sample index (a sweep).
    With `circular`, each pass first runs one lap around the buffer to warm the filter's state, so that
    the output at the start continues from the end: a loop stays seamless."""
    out = list(samples)
    n = len(out)

    def coeff(i):
        c = cutoff_hz(i) if callable(cutoff_hz) else cutoff_hz
        return 1.0 - math.exp(-TWO_PI * c / RATE)

    for _ in range(passes):
        src = out
        y = 0.0
        if circular:
            for i in range(n):
                y += coeff(i) * (src[i] - y)
        res = [0.0] * n
        for i in range(n):
            y += coeff(i) * (src[i] - y)
            res[i] = y
        out = res
    return out


def dc_block(samples, cutoff_hz=20.0):
    """One-pole high-pass: removes DC and sub-audible rumble from a one-shot clip."""
    r = math.exp(-TWO_PI * cutoff_hz / RATE)
    out = []
    x_prev = 0.0
    y = 0.0
    for x in samples:
        y = x - x_prev + r * y
        x_prev = x
        out.append(y)
    return out


def highpass(samples, cutoff_hz):
    return dc_block(samples, cutoff_hz)


def fade(samples, fade_in, fade_out):
    """Raised-cosine fades: the clip starts and ends on exact silence."""
    out = list(samples)
    n = len(out)
    fi = max(1, frames(fade_in))
    fo = max(1, frames(fade_out))
    for i in range(min(fi, n)):
        out[i] *= 0.5 - 0.5 * math.cos(math.pi * i / fi)
    for i in range(min(fo, n)):
        out[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / fo)
    return out


def normalise(samples, peak_dbfs):
    peak = max(abs(s) for s in samples)
    g = db_to_gain(peak_dbfs) / peak if peak > 0 else 1.0
    return [s * g for s in samples]


def remove_mean(samples):
    m = sum(samples) / len(samples)
    return [s - m for s in samples]


def wavetable(partials, size=4096):
    """One period of a band-limited wave: `partials` is [(harmonic, amplitude, phase), ...]."""
    table = []
    for i in range(size):
        x = TWO_PI * i / size
        table.append(sum(a * math.sin(h * x + p) for h, a, p in partials))
    peak = max(abs(v) for v in table)
    return [v / peak for v in table]


def oscillator(table, freq_at, n):
    """Reads `table` with a phase accumulator; `freq_at(i)` gives the frequency at sample i."""
    size = len(table)
    phase = 0.0
    out = [0.0] * n
    for i in range(n):
        k = int(phase)
        frac = phase - k
        a = table[k % size]
        b = table[(k + 1) % size]
        out[i] = a + (b - a) * frac
        phase += freq_at(i) * size / RATE
        if phase >= size:
            phase -= size
    return out


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def envelope_adsr(n, attack, decay, sustain, release_at, release):
    """Attack-decay-sustain-release gains for n samples; the release starts at sample `release_at`."""
    a = max(1, frames(attack))
    d = max(1, frames(decay))
    r = max(1, frames(release))
    env = [0.0] * n
    level = 0.0
    held = 0.0
    for i in range(n):
        if i < release_at:
            if i < a:
                level = 0.5 - 0.5 * math.cos(math.pi * i / a)
            elif i < a + d:
                t = (i - a) / d
                level = 1.0 + (sustain - 1.0) * t
            else:
                level = sustain
            held = level
        else:
            t = (i - release_at) / r
            level = held * (0.5 + 0.5 * math.cos(math.pi * min(1.0, t)))
        env[i] = level
    return env


def exp_decay(n, tau, attack=0.002):
    a = max(1, frames(attack))
    out = []
    for i in range(n):
        g = math.exp(-i / RATE / tau)
        if i < a:
            g *= 0.5 - 0.5 * math.cos(math.pi * i / a)
        out.append(g)
    return out


# ---------------------------------------------------------------------------------------------------
# The clips. Each returns (samples, is_loop).


def make_coin():
    """A bright two-note chime rising a fifth: a short first strike, the second rings out."""
    out = silence(0.35)
    partials = [(1.0, 1.0, 1.0), (2.0, 0.35, 2.2), (3.0, 0.14, 3.5), (4.16, 0.07, 5.0)]
    for start, note, length in ((0.0, 81, 0.35), (0.075, 88, 0.275)):  # A5, then E6
        f0 = midi_hz(note)
        n = frames(length)
        s = [0.0] * n
        for i in range(n):
            t = i / RATE
            v = 0.0
            for ratio, amp, decay_scale in partials:
                v += amp * math.exp(-t * 14.0 * decay_scale) * math.sin(TWO_PI * f0 * ratio * t)
            s[i] = v
        s = fade(s, 0.0015, 0.001)  # a mallet, not a click: each strike takes a moment to speak
        # The first strike is cut off by the second, as a hand on a chime would.
        if start == 0.0:
            cut = frames(0.075)
            s = [v * (1.0 if i < cut else math.exp(-(i - cut) / RATE / 0.02)) for i, v in enumerate(s)]
        mix_into(out, frames(start), s, 0.8 if start == 0.0 else 1.0)
    out = dc_block(out)
    out = fade(out, 0.002, 0.04)
    return normalise(out, -3.0), False


def make_click():
    """A short soft UI click: a damped 1.4 kHz ping with a touch of filtered noise for the edge."""
    rng = random.Random(101)
    n = frames(0.06)
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        f = 1150.0 + 350.0 * math.exp(-t / 0.004)
        out[i] = math.exp(-t / 0.009) * math.sin(TWO_PI * f * t)
    noise = one_pole_lowpass([rng.uniform(-1, 1) for _ in range(n)], 5000.0)
    for i in range(n):
        out[i] += 0.25 * noise[i] * math.exp(-i / RATE / 0.0025)
    out = dc_block(out, 40.0)
    out = fade(out, 0.0008, 0.02)
    return normalise(out, -6.0), False


def make_back_click():
    """The click's lower, softer sibling: a 700 Hz ping sliding down, darker and quieter."""
    rng = random.Random(102)
    n = frames(0.075)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 560.0 + 220.0 * math.exp(-t / 0.012)
        phase += TWO_PI * f / RATE
        out[i] = math.exp(-t / 0.014) * math.sin(phase)
    noise = one_pole_lowpass([rng.uniform(-1, 1) for _ in range(n)], 2200.0)
    for i in range(n):
        out[i] += 0.15 * noise[i] * math.exp(-i / RATE / 0.003)
    out = dc_block(out, 40.0)
    out = fade(out, 0.0015, 0.025)
    return normalise(out, -9.0), False


def make_confetti():
    """A party-popper pop followed by a shower of bright, quickly fading tinkles."""
    rng = random.Random(103)
    out = silence(0.5)
    pop_n = frames(0.03)
    pop = highpass(one_pole_lowpass([rng.uniform(-1, 1) for _ in range(pop_n)], 4500.0), 900.0)
    mix_into(out, 0, [p * math.exp(-i / RATE / 0.006) for i, p in enumerate(pop)], 0.9)
    for _ in range(34):
        start = min(0.40, 0.012 + rng.expovariate(1.0 / 0.11))
        f = rng.uniform(2600.0, 6200.0)
        tau = rng.uniform(0.018, 0.05)
        amp = rng.uniform(0.35, 0.8) * (1.0 - 0.6 * start / 0.4)
        n = frames(min(0.5 - start, tau * 6))
        # The bell-like upper partial only where it stays under the Nyquist limit (it would fold back).
        upper = 0.3 if f * 2.76 < 0.45 * RATE else 0.0
        s = [
            math.exp(-i / RATE / tau) * (math.sin(TWO_PI * f * i / RATE) + upper * math.sin(TWO_PI * f * 2.76 * i / RATE))
            for i in range(n)
        ]
        mix_into(out, frames(start), fade(s, 0.001, 0.002), amp)
    out = dc_block(out, 60.0)
    out = fade(out, 0.001, 0.08)
    return normalise(out, -4.0), False


def make_pickup():
    """A short rising blip: a soft square-ish tone sweeping up an octave, then a brief bright hold."""
    n = frames(0.17)
    table = wavetable([(1, 1.0, 0.0), (3, 0.22, 0.0), (5, 0.07, 0.0), (2, 0.12, 0.5)])

    def freq(i):
        t = i / RATE
        return 660.0 * 2.0 ** min(1.0, t / 0.09)

    tone = oscillator(table, freq, n)
    env = envelope_adsr(n, 0.004, 0.06, 0.7, frames(0.11), 0.06)
    out = [tone[i] * env[i] for i in range(n)]
    out = dc_block(out)
    out = fade(out, 0.002, 0.03)
    return normalise(out, -8.0), False  # a sustained tone: a lower peak keeps it as loud as the others


def make_shot():
    """A gunshot-like burst: a sharp noise crack, a darker decaying body and a short low thump."""
    rng = random.Random(104)
    n = frames(0.36)
    white = [rng.uniform(-1, 1) for _ in range(n)]
    crack = [white[i] * math.exp(-i / RATE / 0.008) for i in range(n)]
    body = one_pole_lowpass(white, lambda i: 600.0 + 3400.0 * math.exp(-i / RATE / 0.05), passes=2)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        phase += TWO_PI * (55.0 + 95.0 * math.exp(-t / 0.02)) / RATE
        thump = math.sin(phase) * math.exp(-t / 0.05)
        out[i] = 0.7 * crack[i] + 2.4 * body[i] * math.exp(-t / 0.1) + 0.6 * thump
    out = dc_block(out, 30.0)
    out = fade(out, 0.0005, 0.08)
    return normalise(out, -3.0), False


def make_explosion():
    """A low boom of about 0.8 s: darkening rumble noise over a falling sub tone, with a few crackles."""
    rng = random.Random(105)
    n = frames(0.8)
    white = [rng.uniform(-1, 1) for _ in range(n)]
    rumble = one_pole_lowpass(white, lambda i: 140.0 + 1600.0 * math.exp(-i / RATE / 0.09), passes=3)
    peak = max(abs(v) for v in rumble)
    rumble = [v / peak for v in rumble]
    crackle = [0.0] * n
    for _ in range(18):
        at = frames(rng.uniform(0.02, 0.35))
        amp = rng.uniform(0.2, 0.5)
        for k in range(frames(0.006)):
            if at + k < n:
                crackle[at + k] += amp * rng.uniform(-1, 1) * math.exp(-k / RATE / 0.0015)
    crackle = one_pole_lowpass(crackle, 2500.0, passes=2)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        attack = 0.5 - 0.5 * math.cos(math.pi * min(1.0, t / 0.012))
        phase += TWO_PI * (32.0 + 48.0 * math.exp(-t / 0.12)) / RATE
        sub = math.sin(phase) * math.exp(-t / 0.3)
        out[i] = attack * (1.0 * rumble[i] * math.exp(-t / 0.22) + 0.8 * sub) + crackle[i]
    out = dc_block(out, 18.0)
    out = fade(out, 0.002, 0.2)
    return normalise(out, -3.0), False


def make_crash():
    """A short metal-and-wood crunch of about 0.45 s: a knock, a band of crunching noise, a dull rattle."""
    rng = random.Random(111)
    n = frames(0.45)
    white = [rng.uniform(-1, 1) for _ in range(n)]
    crunch = highpass(one_pole_lowpass(white, lambda i: 900.0 + 3500.0 * math.exp(-i / RATE / 0.05), passes=2), 180.0)
    peak = max(abs(v) for v in crunch)
    crunch = [v / peak for v in crunch]
    rattle = [0.0] * n
    for _ in range(10):
        at = frames(rng.uniform(0.03, 0.3))
        amp = rng.uniform(0.15, 0.4)
        f = rng.uniform(500.0, 1400.0)
        for k in range(frames(0.03)):
            if at + k < n:
                rattle[at + k] += amp * math.sin(TWO_PI * f * k / RATE) * math.exp(-k / RATE / 0.008)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        phase += TWO_PI * (70.0 + 90.0 * math.exp(-t / 0.03)) / RATE
        knock = math.sin(phase) * math.exp(-t / 0.07)
        out[i] = 0.9 * knock + 0.7 * crunch[i] * math.exp(-t / 0.09) + rattle[i]
    out = dc_block(out, 18.0)
    out = fade(out, 0.002, 0.12)
    return normalise(out, -3.0), False


def make_victory():
    """A bright rising fanfare of about 1.4 s: C-E-G arpeggio to a held high C chord, brass-like."""
    table = wavetable([(1, 1.0, 0.0), (2, 0.5, 0.2), (3, 0.3, 0.5), (4, 0.15, 0.9), (5, 0.08, 1.3)])
    n = frames(1.4)
    out = [0.0] * n
    notes = [(0.0, 0.16, 72), (0.16, 0.16, 76), (0.32, 0.16, 79), (0.48, 0.9, 84)]
    for start, length, note in notes:
        voices = [note] if length < 0.5 else [note, note - 5, note - 8]
        for v in voices:
            f0 = midi_hz(v)
            hold = frames(length * 0.9)
            m = hold + frames(0.12)
            tone = oscillator(table, lambda i, f0=f0: f0 * (1.0 + 0.003 * math.sin(TWO_PI * 5.5 * i / RATE)), m)
            env = envelope_adsr(m, 0.015, 0.1, 0.7, hold, 0.1)
            mix_into(out, frames(start), [tone[i] * env[i] for i in range(m)], 0.5 if v == note else 0.28)
    out = dc_block(out, 18.0)
    out = fade(out, 0.003, 0.15)
    return normalise(out, -4.0), False


def make_engine():
    """A 2 s engine hum loop: a 40 Hz firing tone with uneven cylinders, a slow wobble and breathy noise.

    Every component is periodic over exactly 2 s (frequencies are multiples of 0.5 Hz, the noise is
    filtered on a circle), so the loop point cannot be heard."""
    rng = random.Random(106)
    length = 2.0
    n = frames(length)
    fire = 40.0  # firing rate (Hz): 80 cycles in the loop
    wobble = 1.0 / length  # one slow wobble per loop
    harmonics = []
    for k in range(1, 61):
        h = k / 2.0  # half orders too: the cylinders are not quite even
        f = fire * h
        if f > 2400.0:
            break
        amp = (1.0 / h**0.9) * (1.0 + 1.2 * math.exp(-(((f - 260.0) / 140.0) ** 2)))
        if k % 2 == 1:
            amp *= 0.22  # half orders sit well under the firing harmonics
        harmonics.append((h, amp, rng.uniform(0, TWO_PI)))
    white = [rng.uniform(-1, 1) for _ in range(n)]
    breath = one_pole_lowpass(white, 900.0, passes=2, circular=True)
    breath_peak = max(abs(v) for v in breath)
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        theta = TWO_PI * fire * t + 0.9 * math.sin(TWO_PI * wobble * t)
        v = 0.0
        for h, amp, ph in harmonics:
            v += amp * math.cos(h * theta + ph)
        pulse = 0.6 + 0.4 * math.cos(theta)
        out[i] = v + 1.1 * pulse * breath[i] / breath_peak
    out = remove_mean(out)
    return normalise(out, -4.0), True


# --- "MS": the background music ---------------------------------------------------------------------

BPM = 120.0
BEAT = 60.0 / BPM  # 0.5 s: a beat is exactly 11025 samples
BARS = 12  # 24 s

# Chords by bar as MIDI voicings (close voicings, smooth voice leading) and bass roots.
CHORDS = {
    "C": ((60, 64, 67), 36),
    "G": ((59, 62, 67), 43),
    "Am": ((60, 64, 69), 45),
    "F": ((60, 65, 69), 41),
    "Em": ((59, 64, 67), 40),
}
PROGRESSION = ["C", "G", "Am", "F", "C", "G", "F", "G", "Am", "Em", "F", "G"]  # G leads back to C

# The tune: per bar, (beat, length in beats, MIDI note).
MELODY = [
    [(0, 1, 76), (1, 0.5, 79), (1.5, 0.5, 76), (2, 1, 72), (3, 0.5, 74), (3.5, 0.5, 76)],
    [(0, 1.5, 74), (1.5, 0.5, 71), (2, 1.5, 67), (3.5, 0.5, 69)],
    [(0, 1, 72), (1, 0.5, 76), (1.5, 1, 81), (2.5, 0.5, 79), (3, 1, 76)],
    [(0, 1, 77), (1, 0.5, 76), (1.5, 0.5, 74), (2, 1, 72), (3, 0.5, 69), (3.5, 0.5, 72)],
    [(0, 1, 79), (1, 0.5, 76), (1.5, 0.5, 79), (2, 1, 84), (3, 0.5, 83), (3.5, 0.5, 79)],
    [(0, 1, 83), (1, 0.5, 81), (1.5, 0.5, 79), (2, 1.5, 74), (3.5, 0.5, 71)],
    [(0, 1, 81), (1, 0.5, 79), (1.5, 0.5, 77), (2, 1, 72), (3, 0.5, 77), (3.5, 0.5, 81)],
    [(0, 1.5, 79), (1.5, 0.5, 77), (2, 0.5, 74), (2.5, 0.5, 71), (3, 1, 74)],
    [(0, 1, 76), (1, 1, 81), (2, 0.5, 84), (2.5, 0.5, 83), (3, 1, 81)],
    [(0, 1.5, 79), (1.5, 0.5, 76), (2, 1, 71), (3, 0.5, 76), (3.5, 0.5, 79)],
    [(0, 1, 81), (1, 0.5, 84), (1.5, 0.5, 81), (2, 1, 77), (3, 0.5, 81), (3.5, 0.5, 79)],
    [(0, 1, 79), (1, 0.5, 74), (1.5, 0.5, 79), (2, 0.5, 83), (2.5, 0.5, 81), (3, 0.5, 79), (3.5, 0.5, 74)],
]


def beat_index(bar, beat):
    return frames((bar * 4 + beat) * BEAT)


def render_lead(buf):
    """A mellow, flute-like lead with a late, gentle vibrato."""
    table = wavetable([(1, 1.0, 0.0), (2, 0.28, 0.3), (3, 0.12, 0.9), (4, 0.05, 1.7), (5, 0.025, 2.1)])
    for bar, notes in enumerate(MELODY):
        for beat, length, note in notes:
            f0 = midi_hz(note)
            hold = frames(length * BEAT * 0.92)
            n = hold + frames(0.12)

            def freq(i, f0=f0):
                t = i / RATE
                depth = 0.004 * min(1.0, max(0.0, (t - 0.18) / 0.2))
                return f0 * (1.0 + depth * math.sin(TWO_PI * 5.2 * t))

            tone = oscillator(table, freq, n)
            env = envelope_adsr(n, 0.012, 0.12, 0.72, hold, 0.11)
            mix_into(buf, beat_index(bar, beat), [tone[i] * env[i] for i in range(n)], 0.30, wrap=True)


def render_arpeggio(buf):
    """Soft marimba-like eighth notes walking up and down each chord."""
    order = [0, 1, 2, 1, 0, 1, 2, 1]
    for bar, name in enumerate(PROGRESSION):
        voicing, _ = CHORDS[name]
        for step, idx in enumerate(order):
            f0 = midi_hz(voicing[idx] + (12 if step in (2, 6) else 0))
            n = frames(0.45)
            s = [0.0] * n
            for i in range(n):
                t = i / RATE
                s[i] = math.exp(-t / 0.16) * math.sin(TWO_PI * f0 * t) + 0.18 * math.exp(
                    -t / 0.04
                ) * math.sin(TWO_PI * f0 * 4.0 * t)
            s = fade(s, 0.003, 0.05)
            mix_into(buf, beat_index(bar, step * 0.5), s, 0.11 if step % 2 == 0 else 0.08, wrap=True)


def render_pad(buf):
    """A quiet sustained chord per bar: two slightly detuned voices per note for warmth."""
    table = wavetable([(1, 1.0, 0.0), (2, 0.2, 0.0), (3, 0.06, 0.0)])
    for bar, name in enumerate(PROGRESSION):
        voicing, _ = CHORDS[name]
        hold = frames(4 * BEAT)
        n = hold + frames(0.45)
        env = envelope_adsr(n, 0.35, 0.5, 0.8, hold, 0.45)
        for note in voicing:
            for detune in (0.9985, 1.0015):
                f = midi_hz(note) * detune
                tone = oscillator(table, lambda i, f=f: f, n)
                mix_into(buf, beat_index(bar, 0), [tone[i] * env[i] for i in range(n)], 0.028, wrap=True)


def render_bass(buf):
    """A round, soft bass: root, a pickup on the root, the fifth, and a walk to the octave."""
    table = wavetable([(1, 1.0, 0.0), (2, 0.35, 0.0), (3, 0.12, 0.0), (4, 0.04, 0.0)])
    pattern = [(0, 1.4, 0), (1.5, 0.45, 0), (2, 0.9, 7), (3, 0.45, 0), (3.5, 0.45, 12)]
    for bar, name in enumerate(PROGRESSION):
        _, root = CHORDS[name]
        for beat, length, interval in pattern:
            f = midi_hz(root + interval)
            hold = frames(length * BEAT)
            n = hold + frames(0.06)
            tone = oscillator(table, lambda i, f=f: f, n)
            env = envelope_adsr(n, 0.008, 0.25, 0.55, hold, 0.06)
            mix_into(buf, beat_index(bar, beat), [tone[i] * env[i] for i in range(n)], 0.30, wrap=True)


def render_drums(buf, rng):
    """Light percussion: a soft kick on 1 and 3, a brushed snare on 2 and 4, quiet hats on the eighths."""
    kick_n = frames(0.22)
    kick = []
    phase = 0.0
    for i in range(kick_n):
        t = i / RATE
        phase += TWO_PI * (48.0 + 80.0 * math.exp(-t / 0.025)) / RATE
        kick.append(math.sin(phase) * math.exp(-t / 0.09))
    kick = fade(kick, 0.002, 0.03)

    def snare():
        n = frames(0.18)
        noise = highpass(one_pole_lowpass([rng.uniform(-1, 1) for _ in range(n)], 3500.0), 700.0)
        return fade(
            [
                noise[i] * math.exp(-i / RATE / 0.06) + 0.4 * math.sin(TWO_PI * 190.0 * i / RATE) * math.exp(-i / RATE / 0.035)
                for i in range(n)
            ],
            0.002,
            0.03,
        )

    def hat():
        n = frames(0.05)
        noise = highpass([rng.uniform(-1, 1) for _ in range(n)], 6000.0)
        return fade([noise[i] * math.exp(-i / RATE / 0.012) for i in range(n)], 0.001, 0.01)

    for bar in range(BARS):
        for beat in (0, 2):
            mix_into(buf, beat_index(bar, beat), kick, 0.42, wrap=True)
        for beat in (1, 3):
            mix_into(buf, beat_index(bar, beat), snare(), 0.20, wrap=True)
        for eighth in range(8):
            mix_into(buf, beat_index(bar, eighth * 0.5), hat(), 0.10 if eighth % 2 else 0.05, wrap=True)


def circular_echo(dry, delay_s, feedback, wet):
    """A feedback echo on a loop: run around the circle until the echoes of the end reach the start."""
    n = len(dry)
    d = frames(delay_s)
    y = [0.0] * n
    for _ in range(10):  # what is left after ten laps, feedback**10, is below one 16-bit step
        for i in range(n):
            y[i] = dry[i] + feedback * y[i - d]  # negative indices wrap: that is the circle
    return [dry[i] + wet * (y[i] - dry[i]) for i in range(n)]


def make_music():
    """A cheerful 24 s loop in C major at 120 BPM: I-V-vi-IV, a melody, arpeggio, pad, bass, drums."""
    rng = random.Random(107)
    length = BARS * 4 * BEAT
    lead = silence(length)
    render_lead(lead)
    lead = circular_echo(lead, 0.75 * BEAT, 0.3, 0.35)
    band = silence(length)
    render_arpeggio(band)
    render_pad(band)
    render_bass(band)
    render_drums(band, rng)
    out = remove_mean([a + b for a, b in zip(lead, band)])
    return normalise(out, -3.0), True


def make_hurt():
    """Taking a blow: a dull body thump under a short, throaty noise burst that falls in pitch."""
    rng = random.Random(108)
    n = frames(0.32)
    white = [rng.uniform(-1, 1) for _ in range(n)]
    throat = one_pole_lowpass(white, lambda i: 300.0 + 1500.0 * math.exp(-i / RATE / 0.06), passes=2)
    peak = max(abs(v) for v in throat)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        phase += TWO_PI * (70.0 + 110.0 * math.exp(-t / 0.03)) / RATE
        thump = math.sin(phase) * math.exp(-t / 0.07)
        out[i] = 0.9 * thump + 1.0 * throat[i] / peak * math.exp(-t / 0.09)
    out = dc_block(out, 30.0)
    out = fade(out, 0.001, 0.08)
    return normalise(out, -3.0), False


def make_hit():
    """A shot landing on an enemy: a short, bright smack with a hollow knock under it."""
    rng = random.Random(109)
    n = frames(0.14)
    white = [rng.uniform(-1, 1) for _ in range(n)]
    smack = highpass(one_pole_lowpass(white, 5000.0), 800.0)
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        knock = math.sin(TWO_PI * (240.0 + 160.0 * math.exp(-t / 0.01)) * t) * math.exp(-t / 0.03)
        out[i] = 0.8 * smack[i] * math.exp(-t / 0.012) + 0.7 * knock
    out = dc_block(out, 40.0)
    out = fade(out, 0.0005, 0.04)
    return normalise(out, -4.0), False


def make_death():
    """An enemy falling: a groan sliding down an octave, then the heavy thud of the body on the ground."""
    rng = random.Random(110)
    n = frames(0.75)
    out = [0.0] * n
    table = wavetable([(1, 1.0, 0.0), (2, 0.5, 0.4), (3, 0.3, 1.1), (4, 0.15, 2.0)])
    groan_n = frames(0.45)
    groan = oscillator(table, lambda i: 190.0 * 2.0 ** (-i / groan_n), groan_n)
    env = envelope_adsr(groan_n, 0.02, 0.1, 0.7, frames(0.3), 0.15)
    groan = one_pole_lowpass([groan[i] * env[i] for i in range(groan_n)], 1200.0)
    mix_into(out, 0, groan, 0.7)
    at = frames(0.42)
    thud_n = n - at
    white = one_pole_lowpass([rng.uniform(-1, 1) for _ in range(thud_n)], 500.0, passes=2)
    wpeak = max(abs(v) for v in white)
    phase = 0.0
    thud = []
    for i in range(thud_n):
        t = i / RATE
        phase += TWO_PI * (45.0 + 60.0 * math.exp(-t / 0.03)) / RATE
        thud.append((math.sin(phase) + 0.6 * white[i] / wpeak) * math.exp(-t / 0.08))
    mix_into(out, at, fade(thud, 0.002, 0.05), 1.0)
    out = dc_block(out, 25.0)
    out = fade(out, 0.003, 0.1)
    return normalise(out, -3.0), False


def make_low_health():
    """The low-health warning: two heartbeats, lub-dub, lub-dub, low and soft."""
    n = frames(1.1)
    out = [0.0] * n

    def beat(freq, tau):
        m = frames(tau * 6)
        phase = 0.0
        s = []
        for i in range(m):
            t = i / RATE
            phase += TWO_PI * (freq + freq * math.exp(-t / 0.015)) / RATE
            s.append(math.sin(phase) * math.exp(-t / tau))
        return fade(s, 0.002, 0.02)

    for start in (0.0, 0.55):
        mix_into(out, frames(start), beat(55.0, 0.05), 1.0)
        mix_into(out, frames(start + 0.18), beat(48.0, 0.045), 0.75)
    out = dc_block(out, 20.0)
    out = fade(out, 0.001, 0.1)
    return normalise(out, -4.0), False


CLIPS = {
    "Coin": make_coin,
    "MS": make_music,
    "Click": make_click,
    "BackClick": make_back_click,
    "Confetti": make_confetti,
    "Pickup": make_pickup,
    "Shot": make_shot,
    "Explosion": make_explosion,
    "Engine": make_engine,
    "Hurt": make_hurt,
    "Hit": make_hit,
    "Death": make_death,
    "LowHealth": make_low_health,
    "Crash": make_crash,
    "Victory": make_victory,
}


# ---------------------------------------------------------------------------------------------------
# Output and checks


def to_pcm16(samples):
    return [max(-32767, min(32767, int(round(s * 32767.0)))) for s in samples]


def write_wav(path, pcm):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(pcm), *pcm))


def check(name, pcm, is_loop):
    """Measures the written samples; returns (report line, list of problems)."""
    problems = []
    peak = max(abs(v) for v in pcm) / 32768.0
    peak_db = gain_to_db(peak)
    dc = sum(pcm) / len(pcm) / 32768.0
    line = "%-10s %6.3f s  peak %6.2f dBFS  dc %+.5f" % (name, len(pcm) / RATE, peak_db, dc)
    if peak_db >= PEAK_LIMIT_DBFS:
        problems.append("peak %.2f dBFS is not below %.1f dBFS" % (peak_db, PEAK_LIMIT_DBFS))
    if abs(dc) > DC_LIMIT:
        problems.append("DC offset %.5f" % dc)
    if is_loop:
        # Across the loop point the wave must move like it does anywhere else: its step from the last
        # sample to the first may not stand out among the steps inside the clip.
        steps = sorted(abs(pcm[i] - pcm[i - 1]) for i in range(1, len(pcm)))
        usual = steps[int(0.999 * (len(steps) - 1))]
        seam = abs(pcm[0] - pcm[-1])
        line += "  loop seam %d (99.9%% of steps inside are <= %d)" % (seam, usual)
        if seam > usual:
            problems.append("the loop point jumps by %d, more than 99.9%% of the steps inside" % seam)
    else:
        ends = (abs(pcm[0]), abs(pcm[-1]))
        if max(ends) > 1:
            problems.append("does not start and end on silence (%d, %d)" % ends)
    return line, problems


# Clips long enough to be streamed rather than decoded whole: written as Ogg Vorbis, not WAV.
STREAMED = {"MS"}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "assets", "audio"))
    parser = argparse.ArgumentParser(description="Synthesise the game's sound clips.")
    parser.add_argument("--out", default=default_out, help="output folder (default: assets/audio)")
    parser.add_argument("--only", nargs="*", choices=sorted(CLIPS), help="make only these clips")
    args = parser.parse_args()

    os.makedirs(args.out, exist_ok=True)
    failed = False
    for name in args.only or CLIPS:
        samples, is_loop = CLIPS[name]()
        pcm = to_pcm16(samples)
        if name in STREAMED:
            # Ogg Vorbis (oggenc, Debian's vorbis-tools): the game streams it as it plays instead of
            # decoding a megabyte of samples when the menu loads. Vorbis keeps the exact length, so
            # the loop stays seamless.
            wav = os.path.join(args.out, name + ".tmp.wav")
            write_wav(wav, pcm)
            path = os.path.join(args.out, name + ".ogg")
            subprocess.run(["oggenc", "--quiet", "--quality", "4", "--serial", "1", "--output", path, wav], check=True)
            os.remove(wav)
            stale = os.path.join(args.out, name + ".wav")
            if os.path.exists(stale):
                os.remove(stale)
        else:
            path = os.path.join(args.out, name + ".wav")
            write_wav(path, pcm)
        line, problems = check(name, pcm, is_loop)
        print(line)
        for p in problems:
            print("  problem: " + p)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
