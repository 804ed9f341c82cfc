#!/usr/bin/env python3
"""Synthesises Hall Pass's sound clips as small WAV files (mono, 22050 Hz, 16-bit).

Python standard library only; every clip is seeded by its own name, so a run always writes the same
bytes. Usage: tools/sounds/make_sounds.py [--out assets/Audio] [--only NAME ...] [--list] [--check]
"""
import array
import io
import math
import os
import random
import sys
import wave

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import generated_assets  # noqa: E402

RATE = 22050
TAU = 2.0 * math.pi


# ---------------------------------------------------------------- building blocks

def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix_into(dst, src, at_seconds=0.0, gain=1.0, wrap=False):
    """Adds src into dst starting at at_seconds; with wrap, what runs past the end comes round (loops)."""
    start = int(round(at_seconds * RATE))
    n = len(dst)
    for i, v in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * gain
    return dst


def tone(freq, seconds, decay=None, phase=0.0, vibrato=0.0, vib_rate=5.0, attack=0.002):
    """A sine, optionally decaying exponentially (decay = time constant in seconds)."""
    n = int(round(seconds * RATE))
    out = [0.0] * n
    ph = phase
    for i in range(n):
        t = i / RATE
        f = freq * (1.0 + vibrato * math.sin(TAU * vib_rate * t))
        ph += TAU * f / RATE
        env = math.exp(-t / decay) if decay else 1.0
        if t < attack:
            env *= t / attack
        out[i] = math.sin(ph) * env
    return out


def sweep(f0, f1, seconds, decay=None, curve=1.0):
    """A sine gliding from f0 to f1 (exponential glide), with an optional decay."""
    n = int(round(seconds * RATE))
    out = [0.0] * n
    ph = 0.0
    for i in range(n):
        t = i / RATE
        x = (i / max(1, n - 1)) ** curve
        f = f0 * (f1 / f0) ** x
        ph += TAU * f / RATE
        env = math.exp(-t / decay) if decay else 1.0
        out[i] = math.sin(ph) * env
    return out


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(round(seconds * RATE)))]


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff may be a number or a function of the sample index."""
    y = 0.0
    out = [0.0] * len(x)
    for i, v in enumerate(x):
        fc = cutoff(i) if callable(cutoff) else cutoff
        a = 1.0 - math.exp(-TAU * fc / RATE)
        y += a * (v - y)
        out[i] = y
    return out


def highpass(x, cutoff):
    lp = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, lp)]


def bandpass(x, centre, q):
    """RBJ biquad band-pass (0 dB peak)."""
    w0 = TAU * centre / RATE
    alpha = math.sin(w0) / (2.0 * q)
    b0, b1, b2 = alpha, 0.0, -alpha
    a0, a1, a2 = 1.0 + alpha, -2.0 * math.cos(w0), 1.0 - alpha
    b0, b1, b2, a1, a2 = b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0
    x1 = x2 = y1 = y2 = 0.0
    out = [0.0] * len(x)
    for i, v in enumerate(x):
        y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, y
        out[i] = y
    return out


def envelope(x, attack, decay_tau=None, release=0.0):
    """Linear attack, exponential decay, linear release at the very end."""
    n = len(x)
    rel = int(release * RATE)
    out = [0.0] * n
    for i, v in enumerate(x):
        t = i / RATE
        e = min(1.0, t / attack) if attack > 0 else 1.0
        if decay_tau:
            e *= math.exp(-max(0.0, t - attack) / decay_tau)
        if rel and i >= n - rel:
            e *= (n - i) / rel
        out[i] = v * e
    return out


def shape(x, fn):
    """Multiplies by fn(t in 0..1)."""
    n = max(1, len(x) - 1)
    return [v * fn(i / n) for i, v in enumerate(x)]


def modes(partials, seconds, rng=None, jitter=0.0):
    """Modal impact: list of (freq, amplitude, decay)."""
    out = silence(seconds)
    for f, a, d in partials:
        if rng and jitter:
            f *= 1.0 + rng.uniform(-jitter, jitter)
        mix_into(out, tone(f, seconds, decay=d, phase=rng.uniform(0, TAU) if rng else 0.0, attack=0.0005), 0.0, a)
    return out


def pluck(freq, seconds, rng, brightness=0.5, decay=0.996):
    """Karplus-Strong string."""
    period = max(2, int(round(RATE / freq)))
    buf = [rng.uniform(-1, 1) for _ in range(period)]
    buf = lowpass(buf, 2000 + 6000 * brightness)
    out = [0.0] * int(round(seconds * RATE))
    idx = 0
    for i in range(len(out)):
        nxt = (idx + 1) % period
        v = buf[idx]
        buf[idx] = decay * 0.5 * (buf[idx] + buf[nxt])
        out[i] = v
        idx = nxt
    return out


def fade_edges(x, fade_in=0.003, fade_out=0.01):
    n = len(x)
    fi, fo = int(fade_in * RATE), int(fade_out * RATE)
    for i in range(min(fi, n)):
        x[i] *= i / fi
    for i in range(min(fo, n)):
        x[n - 1 - i] *= i / fo
    return x


def normalise(x, peak=0.8):
    m = max((abs(v) for v in x), default=0.0)
    if m < 1e-9:
        return x
    g = peak / m
    return [v * g for v in x]


def midi(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


# ---------------------------------------------------------------- the clips

def gong(rng):
    secs = 3.0
    f0 = 98.0
    parts = [(1.0, 1.0, 1.6), (1.52, 0.6, 1.2), (2.0, 0.45, 1.0), (2.74, 0.35, 0.7), (3.36, 0.25, 0.55),
             (4.17, 0.18, 0.4), (5.43, 0.1, 0.25)]
    out = silence(secs)
    for r, a, d in parts:
        mix_into(out, tone(f0 * r, secs, decay=d, vibrato=0.002, vib_rate=0.7 + r * 0.3,
                           phase=rng.uniform(0, TAU), attack=0.01), 0.0, a)
    mallet = envelope(lowpass(noise(0.12, rng), 600), 0.002, 0.03)
    mix_into(out, mallet, 0.0, 0.5)
    return fade_edges(normalise(out, 0.85), 0.001, 0.3)


def tap(rng):
    out = modes([(1900, 1.0, 0.012), (3100, 0.4, 0.008)], 0.08, rng)
    mix_into(out, envelope(highpass(noise(0.01, rng), 2000), 0.0005, 0.003), 0.0, 0.4)
    return fade_edges(normalise(out, 0.6))


def chime_note(freq, secs, rng, decay=0.35):
    return modes([(freq, 1.0, decay), (freq * 2.01, 0.35, decay * 0.6), (freq * 3.0, 0.12, decay * 0.4)], secs, rng)


def equip(rng):
    out = silence(0.55)
    mix_into(out, chime_note(midi(88), 0.45, rng), 0.0, 0.8)
    mix_into(out, chime_note(midi(95), 0.45, rng), 0.08, 0.8)
    return fade_edges(normalise(out, 0.7), 0.001, 0.05)


def success(rng):
    out = silence(1.1)
    for k, note in enumerate([72, 76, 79, 84]):
        mix_into(out, chime_note(midi(note), 0.8, rng, decay=0.3 if k < 3 else 0.45), 0.09 * k, 0.8)
        mix_into(out, tone(midi(note - 12), 0.5, decay=0.2), 0.09 * k, 0.25)
    return fade_edges(normalise(out, 0.75), 0.001, 0.1)


def hit(rng):
    secs = 0.35
    out = sweep(140, 45, secs, decay=0.09, curve=0.5)
    mix_into(out, envelope(lowpass(noise(0.08, rng), 900), 0.001, 0.02), 0.0, 0.7)
    mix_into(out, envelope(bandpass(noise(0.05, rng), 2200, 1.5), 0.0005, 0.008), 0.0, 0.25)
    return fade_edges(normalise(out, 0.85))


def stone_hit(rng):
    secs = 0.4
    out = modes([(870, 0.7, 0.05), (1530, 0.5, 0.035), (2340, 0.35, 0.025), (3610, 0.2, 0.015)], secs, rng, 0.03)
    mix_into(out, envelope(highpass(noise(0.03, rng), 1200), 0.0003, 0.006), 0.0, 0.8)
    # a little bounce
    mix_into(out, modes([(900, 0.5, 0.03), (1600, 0.3, 0.02)], 0.15, rng, 0.05), 0.13, 0.35)
    return fade_edges(normalise(out, 0.8))


def egg_breaking(rng):
    secs = 0.6
    out = silence(secs)
    t = 0.0
    for _ in range(7):  # shell crackles
        crack = envelope(bandpass(noise(0.012, rng), rng.uniform(2500, 4500), 2.0), 0.0003, 0.003)
        mix_into(out, crack, t, rng.uniform(0.5, 1.0))
        t += rng.uniform(0.006, 0.02)
    n = int(0.45 * RATE)
    squelch = lowpass(noise(0.45, rng), lambda i: 1800 * (1.0 - i / n) + 150)
    squelch = envelope(squelch, 0.02, 0.12)
    squelch = shape(squelch, lambda x: 1.0 + 0.6 * math.sin(TAU * 18 * x))
    mix_into(out, squelch, 0.05, 2.5)
    return fade_edges(normalise(out, 0.75))


def whoosh(rng, rising):
    secs = 0.5
    n = int(secs * RATE)
    base = noise(secs, rng)

    def cutoff(i):
        x = i / n
        x = x if rising else 1.0 - x
        return 250 + 2600 * x * x

    out = lowpass(lowpass(base, cutoff), cutoff)
    out = shape(out, lambda x: math.sin(math.pi * x) ** 1.5)
    return fade_edges(normalise(out, 0.6), 0.01, 0.03)


def hide(rng):
    return whoosh(rng, rising=False)


def unhide(rng):
    return whoosh(rng, rising=True)


def snoring(rng):
    secs = 3.2
    out = silence(secs)
    # inhale: a rattling buzz through the nose
    ins = 1.3
    n = int(ins * RATE)
    buzz = [0.0] * n
    ph = 0.0
    for i in range(n):
        x = i / n
        f = 62 + 10 * math.sin(math.pi * x)
        ph += f / RATE
        pulse = math.exp(-((ph % 1.0) * 9.0))  # glottal-ish pulse train
        buzz[i] = pulse - 0.11
    buzz = lowpass(buzz, 700)
    rasp = lowpass(noise(ins, rng), 1200)
    buzz = [b + 0.25 * r for b, r in zip(buzz, rasp)]
    buzz = shape(buzz, lambda x: math.sin(math.pi * x) ** 0.8)
    mix_into(out, buzz, 0.25, 1.0)
    # exhale: a soft breath
    ex = lowpass(bandpass(noise(1.0, rng), 500, 0.7), 1500)
    ex = shape(ex, lambda x: math.sin(math.pi * x) ** 2)
    mix_into(out, ex, 1.75, 0.8)
    return fade_edges(normalise(out, 0.6), 0.05, 0.1)


def door_open(rng):
    secs = 1.2
    out = silence(secs)
    latch = modes([(1200, 0.6, 0.015), (2600, 0.4, 0.01)], 0.06, rng)
    mix_into(out, latch, 0.0, 0.6)
    # creak: a slow stick-slip buzz with wandering pitch
    n = int(0.95 * RATE)
    creak = [0.0] * n
    ph = 0.0
    for i in range(n):
        x = i / n
        f = 38 + 22 * math.sin(TAU * 0.9 * x) + 6 * math.sin(TAU * 7.3 * x)
        ph += f / RATE
        creak[i] = math.exp(-((ph % 1.0) * 14.0))
    creak = bandpass(creak, 900, 3.0)
    creak = [c + 0.5 * v for c, v in zip(creak, bandpass(creak, 1700, 5.0))]
    creak = shape(creak, lambda x: min(1.0, x * 8) * (1.0 - x) ** 0.7)
    mix_into(out, creak, 0.12, 4.0)
    return fade_edges(normalise(out, 0.7))


def door_close(rng):
    secs = 0.6
    out = sweep(110, 60, secs, decay=0.08)
    mix_into(out, envelope(lowpass(noise(0.1, rng), 500), 0.001, 0.03), 0.0, 0.8)
    mix_into(out, modes([(1400, 0.5, 0.012), (2900, 0.3, 0.008)], 0.05, rng), 0.06, 0.5)  # latch
    return fade_edges(normalise(out, 0.85))


def door_locked(rng):
    out = silence(0.45)
    for k in range(3):
        rattle = modes([(1100, 0.6, 0.02), (1750, 0.4, 0.015), (2800, 0.2, 0.01)], 0.08, rng, 0.04)
        mix_into(rattle, envelope(lowpass(noise(0.03, rng), 700), 0.001, 0.01), 0.0, 0.6)
        mix_into(out, rattle, 0.02 + 0.085 * k + rng.uniform(0, 0.015), 1.0 - 0.15 * k)
    return fade_edges(normalise(out, 0.75))


def alarm(rng):
    secs = 2.6
    ring = 2.2
    out = silence(secs)
    strike = 1.0 / 18.0
    t = 0.0
    while t < ring:
        bell = modes([(820, 1.0, 0.18), (1968, 0.45, 0.1), (3198, 0.25, 0.06), (4500, 0.1, 0.03)], 0.4, rng, 0.002)
        mix_into(out, bell, t, 0.35)
        t += strike
    return fade_edges(normalise(out, 0.7), 0.002, 0.25)


def footstep(rng, ground):
    if ground == "Wood":
        secs = 0.25
        out = modes([(rng.uniform(180, 230), 0.8, 0.04), (rng.uniform(380, 460), 0.4, 0.03),
                     (rng.uniform(900, 1100), 0.15, 0.015)], secs, rng)
        mix_into(out, envelope(bandpass(noise(0.05, rng), 1500, 1.0), 0.001, 0.01), 0.0, 0.5)
        heel = envelope(lowpass(noise(0.04, rng), 400), 0.002, 0.012)
        mix_into(out, heel, 0.0, 0.6)
    elif ground == "Dirt":
        secs = 0.28
        out = silence(secs)
        grit = noise(0.2, rng)
        grit = [g if rng.random() < 0.35 else g * 0.2 for g in grit]  # gravelly grains
        grit = envelope(bandpass(grit, rng.uniform(1200, 1800), 0.8), 0.008, 0.05)
        mix_into(out, grit, 0.0, 1.0)
        mix_into(out, envelope(lowpass(noise(0.08, rng), 250), 0.004, 0.025), 0.0, 1.2)
    else:  # Concrete
        secs = 0.22
        out = silence(secs)
        mix_into(out, envelope(highpass(noise(0.03, rng), 1800), 0.0005, 0.006), 0.0, 1.0)
        mix_into(out, modes([(rng.uniform(140, 170), 0.6, 0.02)], 0.08, rng), 0.0, 0.6)
        scuff = envelope(bandpass(noise(0.06, rng), 3000, 1.2), 0.01, 0.015)
        mix_into(out, scuff, 0.035, 0.3)
    return fade_edges(normalise(out, rng.uniform(0.55, 0.7)))


def jump(rng):
    secs = 0.25
    out = lowpass(noise(secs, rng), lambda i: 600 + 2500 * i / (secs * RATE))
    out = shape(out, lambda x: math.sin(math.pi * x) ** 2)
    mix_into(out, envelope(lowpass(noise(0.05, rng), 300), 0.002, 0.015), 0.0, 1.5)
    return fade_edges(normalise(out, 0.5))


def land(rng):
    secs = 0.32
    out = sweep(120, 50, secs, decay=0.06)
    mix_into(out, envelope(lowpass(noise(0.12, rng), 700), 0.001, 0.03), 0.0, 1.0)
    grit = envelope(bandpass(noise(0.1, rng), 1600, 1.0), 0.003, 0.03)
    mix_into(out, grit, 0.01, 0.4)
    return fade_edges(normalise(out, 0.75))


def music_loop(rng, bpm, bars, chords, bass_notes, melody, pad_gain=0.18, pluck_gain=0.4, bass_gain=0.5):
    beat = 60.0 / bpm
    secs = beat * 4 * bars
    out = silence(secs)
    for bar, chord in enumerate(chords):
        t0 = bar * 4 * beat
        for note in chord:  # soft pad: slow swell, wraps round so the loop joins cleanly
            pad = shape(tone(midi(note), 4 * beat + 0.6, vibrato=0.003, vib_rate=4.5),
                        lambda x: math.sin(math.pi * x) ** 0.8)
            mix_into(out, pad, t0, pad_gain / len(chord), wrap=True)
        for k in range(8):  # plucked arpeggio in eighths
            note = chord[k % len(chord)] + (12 if k % 4 == 3 else 0)
            mix_into(out, pluck(midi(note), 1.2, rng, 0.4, 0.994), t0 + k * beat / 2, pluck_gain * 0.5, wrap=True)
        bn = bass_notes[bar]
        for k in range(4):
            b = tone(midi(bn), beat * 0.9, decay=beat * 0.5, attack=0.01)
            mix_into(out, b, t0 + k * beat, bass_gain, wrap=True)
    for at_beat, note, length in melody:
        m = envelope(tone(midi(note), length * beat + 0.3, vibrato=0.004), 0.02, length * beat * 0.8)
        mix_into(out, m, at_beat * beat, 0.22, wrap=True)
    return normalise(out, 0.6)


def menu_music(rng):
    # C  Am  F  G, calm and bright
    chords = [[60, 64, 67], [57, 60, 64], [53, 57, 60], [55, 59, 62]]
    bass = [36, 33, 29, 31]
    melody = [(0, 76, 1.5), (2, 74, 1), (3, 72, 1), (4, 72, 2), (6, 69, 2), (8, 69, 1.5), (10, 72, 1), (11, 74, 1),
              (12, 71, 3), (15, 74, 1)]
    return music_loop(rng, 120, 4, chords, bass, melody)


def chase_music(rng):
    # A minor ostinato, quicker and darker
    chords = [[57, 60, 64], [57, 60, 64], [53, 57, 60], [52, 56, 59]]
    bass = [33, 33, 29, 28]
    return music_loop(rng, 140, 4, chords, bass, [], pad_gain=0.25, pluck_gain=0.5, bass_gain=0.7)


def button_click(rng):
    out = modes([(2400, 0.7, 0.008), (4100, 0.3, 0.005)], 0.06, rng)
    mix_into(out, envelope(lowpass(noise(0.01, rng), 3000), 0.0003, 0.002), 0.0, 0.3)
    return fade_edges(normalise(out, 0.55))


def pickup(rng):
    out = sweep(500, 1100, 0.18, decay=0.08, curve=0.6)
    mix_into(out, envelope(lowpass(noise(0.06, rng), 2000), 0.002, 0.02), 0.0, 0.3)
    return fade_edges(normalise(out, 0.6))


def key_pickup(rng):
    out = silence(0.45)
    for k in range(4):
        jingle = modes([(rng.uniform(2800, 3600), 0.6, 0.05), (rng.uniform(4800, 5600), 0.35, 0.03)], 0.2, rng)
        mix_into(out, jingle, 0.03 * k + rng.uniform(0, 0.02), 1.0 - 0.15 * k)
    return fade_edges(normalise(out, 0.6))


def paper_pickup(rng):
    secs = 0.4
    grain = [v if rng.random() < 0.15 else 0.0 for v in noise(secs, rng)]
    out = highpass(lowpass(grain, 6000), 1500)
    out = shape(out, lambda x: math.sin(math.pi * x) * (1.0 + 0.5 * math.sin(TAU * 6 * x)))
    return fade_edges(normalise(out, 0.5))


def reveal(rng):
    out = silence(0.7)
    for k, note in enumerate([79, 84, 88, 91]):
        mix_into(out, tone(midi(note), 0.5, decay=0.15, attack=0.02), 0.05 * k, 0.5)
    return fade_edges(normalise(out, 0.5), 0.002, 0.1)


def cant_pickup(rng):
    out = silence(0.32)
    for k in range(2):
        buzz = [math.copysign(1.0, s) * 0.5 for s in tone(150, 0.1)]
        buzz = envelope(lowpass(buzz, 1200), 0.005, 0.06)
        mix_into(out, buzz, 0.14 * k, 1.0)
    return fade_edges(normalise(out, 0.5))


def spotted(rng):
    secs = 1.2
    out = silence(secs)
    for note in [50, 56, 62, 63]:  # a tense cluster
        voice = [0.0] * int(secs * RATE)
        for h in range(1, 7):  # brassy stack of harmonics
            mix_into(voice, tone(midi(note) * h, secs, decay=0.35, vibrato=0.004, attack=0.01), 0.0, 1.0 / h)
        mix_into(out, lowpass(voice, 2500), 0.0, 0.25)
    mix_into(out, sweep(90, 35, 0.6, decay=0.2), 0.0, 0.8)
    return fade_edges(normalise(out, 0.8), 0.002, 0.2)


def enemy_footstep(rng):
    out = modes([(rng.uniform(110, 140), 0.9, 0.035), (rng.uniform(300, 350), 0.4, 0.02)], 0.3, rng)
    mix_into(out, envelope(bandpass(noise(0.05, rng), 1200, 1.0), 0.001, 0.012), 0.0, 0.6)
    mix_into(out, envelope(highpass(noise(0.02, rng), 2500), 0.0005, 0.004), 0.05, 0.4)  # heel click
    return fade_edges(normalise(out, 0.7))


def attack(rng):
    secs = 0.4
    n = int(secs * RATE)
    out = bandpass(noise(secs, rng), 900, 0.6)
    out = lowpass(out, lambda i: 3000 * math.sin(math.pi * i / n) + 300)
    out = shape(out, lambda x: math.sin(math.pi * x) ** 3)
    return fade_edges(normalise(out, 0.6))


def breathing(rng):
    secs = 3.0
    out = silence(secs)
    for t0, length, centre in [(0.1, 1.1, 900), (1.5, 1.3, 600)]:
        b = bandpass(noise(length, rng), centre, 0.8)
        b = shape(b, lambda x: math.sin(math.pi * x) ** 2)
        mix_into(out, b, t0, 1.0)
    return fade_edges(normalise(out, 0.35), 0.05, 0.1)


def ladder(rng):
    out = modes([(rng.uniform(600, 700), 0.6, 0.06), (rng.uniform(1500, 1700), 0.4, 0.04),
                 (rng.uniform(2500, 2900), 0.2, 0.02)], 0.3, rng)
    mix_into(out, envelope(lowpass(noise(0.03, rng), 800), 0.001, 0.01), 0.0, 0.5)
    return fade_edges(normalise(out, 0.6))


def level_title(rng):
    out = silence(1.3)
    for k, note in enumerate([67, 72, 76, 79, 84]):
        mix_into(out, chime_note(midi(note), 0.9, rng, decay=0.4), 0.07 * k, 0.6)
    swell = shape(lowpass(noise(0.5, rng), 1500), lambda x: x * x)
    mix_into(out, swell, 0.0, 0.3)
    return fade_edges(normalise(out, 0.7), 0.002, 0.15)


CLIPS = {
    "Tap": tap, "Equip": equip, "success": success, "Gong": gong,
    "hit": hit, "StoneHit": stone_hit, "EggBreaking": egg_breaking,
    "Hide": hide, "Unhide": unhide, "Snoring": snoring,
    "DoorOpen": door_open, "DoorClose": door_close, "DoorLocked": door_locked, "Alarm": alarm,
    "Jump": jump, "Land": land, "MenuMusic": menu_music, "ChaseMusic": chase_music,
    "ButtonClick": button_click, "Pickup": pickup, "KeyPickup": key_pickup, "PaperPickup": paper_pickup,
    "Reveal": reveal, "CantPickup": cant_pickup, "Spotted": spotted, "Attack": attack,
    "Breathing": breathing, "LevelTitle": level_title,
}
for _ground in ("Wood", "Dirt", "Concrete"):
    for _k in range(1, 5):
        CLIPS[f"Footstep{_ground}{_k}"] = (lambda g: lambda rng: footstep(rng, g))(_ground)
for _k in range(1, 3):
    CLIPS[f"EnemyFootstep{_k}"] = enemy_footstep
    CLIPS[f"Ladder{_k}"] = ladder


def wav_bytes(samples):
    pcm = array.array("h", (max(-32767, min(32767, int(round(v * 32767)))) for v in samples))
    if sys.byteorder != "little":
        pcm.byteswap()
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
    return buf.getvalue()


def make(name):
    samples = CLIPS[name](random.Random(name))
    data = wav_bytes(samples)
    return data, f"{name:18s} {len(samples) / RATE:5.2f} s {len(data) / 1024:7.1f} KiB"


def main():
    return generated_assets.run(__doc__, "clip", CLIPS, make, os.path.join("assets", "Audio"), ".wav",
                                "tools/sounds/make_sounds.py")


if __name__ == "__main__":
    sys.exit(main())
