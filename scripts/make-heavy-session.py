#!/usr/bin/env python3
"""Writes sessions/heavy.json: a desktop of someone who keeps many windows open.

Three displays (the main one 1440 x 900 at 2x, a 2560 x 1440 one at 2x to its right and a
1920 x 1080 one at 1x to its left), 100 running applications with 1,000 windows between them,
and Atlas, frontmost, with 60 windows of mixed sizes on the two Retina displays. A few
applications are hidden, a few windows minimized or on another desktop. The Dock keeps twenty
of the applications; the others join it as they run, so it holds more items than fit along
the screen and shrinks.

Deterministic: the same file every time. Run from the repository's root:
    python3 scripts/make-heavy-session.py
"""
import json
import random

rng = random.Random(23)

MAIN = (1440, 900)
RIGHT = (2560, 1440)  # right of the main one, top edges level
LEFT = (1920, 1080)   # left of it

# Global frames (top-left origin) of the three displays.
DISPLAYS = [(0, 0) + MAIN, (MAIN[0], 0) + RIGHT, (-LEFT[0], 0) + LEFT]


def frame_on(display, width, height):
    x0, y0, w, h = display
    width, height = min(width, w), min(height, h - 25)
    x = x0 + rng.randint(0, max(0, w - width))
    y = y0 + 25 + rng.randint(0, max(0, h - 25 - height))
    return [x, y, width, height]


def atlas_windows():
    windows = []
    for i in range(60):
        # Mixed sizes: small palettes, documents, and a few wider than the display.
        width = rng.choice([360, 520, 800, 1000, 1200, 1440, 1800, 2400])
        height = rng.choice([260, 400, 620, 760, 900, 1100])
        display = DISPLAYS[0] if i % 3 else DISPLAYS[1]
        window = {"title": f"Atlas — Sheet {i + 1}", "frame": frame_on(display, width, height)}
        if i % 17 == 5:
            window["minimized"] = True
        windows.append(window)
    return windows


def other_windows(name, count):
    windows = []
    for i in range(count):
        width = rng.randint(4, 14) * 100
        height = rng.randint(3, 9) * 100
        window = {"title": f"{name} {i + 1}", "frame": frame_on(rng.choice(DISPLAYS), width, height)}
        roll = rng.random()
        if roll < 0.05:
            window["minimized"] = True
        elif roll < 0.07:
            window["otherDesktop"] = True
        windows.append(window)
    return windows


def main():
    applications = [
        {"bundleId": "com.apple.finder", "name": "Finder", "windows": other_windows("Folder", 10)},
        {"bundleId": "com.example.Atlas", "name": "Atlas", "frontmost": True,
         "windows": atlas_windows()},
    ]
    # 98 more: 930 windows between them, 9 or 10 each.
    for i in range(98):
        name = f"App{i + 1:02d}"
        app = {"bundleId": f"com.example.{name}", "name": name,
               "windows": other_windows(name, 10 if i < 48 else 9)}
        if i % 20 == 7:
            app["hidden"] = True
        applications.append(app)
    assert sum(len(a["windows"]) for a in applications) == 1000

    kept = [{"app": "com.apple.finder"}, {"app": "com.example.Atlas"}]
    kept += [{"app": f"com.example.App{i + 1:02d}"} for i in range(18)]
    session = {
        "screens": [
            {"size": list(MAIN), "scale": 2},
            {"size": list(RIGHT), "scale": 2, "place": "right"},
            {"size": list(LEFT), "scale": 1, "place": "left"},
        ],
        "dock": {"edge": "bottom", "tileSize": 48, "items": kept + ["separator", "downloads"]},
        "applications": applications,
        "permissions": {"accessibility": True, "screenRecording": True},
        "macOS": {"screenRecordingNeedsRelaunch": False},
    }
    with open("sessions/heavy.json", "w", encoding="utf-8") as out:
        # One application or window a line: readable, and a small diff when it changes.
        out.write("{\n")
        keys = list(session)
        for k, key in enumerate(keys):
            value = session[key]
            comma = "," if k + 1 < len(keys) else ""
            if key == "applications":
                out.write('  "applications": [\n')
                for a, app in enumerate(value):
                    windows = app.pop("windows")
                    head = json.dumps(app, ensure_ascii=False)[:-1]
                    out.write(f"    {head}, \"windows\": [\n")
                    for w, window in enumerate(windows):
                        sep = "," if w + 1 < len(windows) else ""
                        out.write(f"      {json.dumps(window, ensure_ascii=False)}{sep}\n")
                    out.write("    ]}" + ("," if a + 1 < len(value) else "") + "\n")
                out.write(f"  ]{comma}\n")
            else:
                out.write(f'  "{key}": {json.dumps(value, ensure_ascii=False)}{comma}\n')
        out.write("}\n")


if __name__ == "__main__":
    main()
