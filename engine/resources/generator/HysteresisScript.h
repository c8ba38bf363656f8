// A small script kept among the resources: it plots the magnetisation loop of a tape coating
// with the anhysteretic-plus-pinning model the saturation stage was voiced against.
#pragma once

namespace resources
{
inline constexpr const char* hysteresisScript = R"py(#!/usr/bin/env python3
"""Magnetisation loop of a tape coating, for voicing the saturation stage.

A Langevin anhysteretic curve with a pinning term that lags the field: the loop
widens with coercivity k and saturates at ms. Prints field and magnetisation
pairs for one period of a sine drive; pipe it into any plotting tool.
"""
import math
import sys

ms = 1.0      # saturation magnetisation (normalised)
a = 0.35      # shape of the anhysteretic curve
k = 0.25      # coercivity: half the loop's width
c = 0.15      # reversible share of the magnetisation


def langevin(x):
    if abs(x) < 1e-4:
        return x / 3.0
    return 1.0 / math.tanh(x) - 1.0 / x


def loop(drive, steps=400):
    m_irr = 0.0
    h_prev = 0.0
    for i in range(steps + 1):
        h = drive * math.sin(2.0 * math.pi * i / steps)
        dh = h - h_prev
        direction = 1.0 if dh >= 0.0 else -1.0
        m_an = ms * langevin(h / a)
        m_irr += (m_an - m_irr) * abs(dh) / k if (m_an - m_irr) * direction > 0 else 0.0
        m_irr = max(-ms, min(ms, m_irr))
        yield h, c * m_an + (1.0 - c) * m_irr
        h_prev = h


def main():
    drive = float(sys.argv[1]) if len(sys.argv) > 1 else 1.5
    for h, m in loop(drive):
        print(f"{h:+.5f} {m:+.5f}")


if __name__ == "__main__":
    main()
)py";
} // namespace resources
