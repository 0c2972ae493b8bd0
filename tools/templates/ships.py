"""Ship templates: one per type, named after it, with the status display and effects."""


def tag_all(node, tag):
    node["tag"] = tag
    for c in node.get("children", []):
        if "template" not in c:
            tag_all(c, tag)
        else:
            c["tag"] = tag
    return node


def status_canvas(g, y):
    N = g.N
    return N("Canvas", pos=(0, y, 0), active=False, scale=0.014, comps=[
        {"type": "Canvas", "renderMode": "world", "sortingOrder": 5},
        {"type": "RectTransform", "sizeDelta": [240, 80]},
        {"type": "SceneUiRotate"},
    ], children=[
        N("Progress", comps=[{"type": "RectTransform", "sizeDelta": [240, 80]}], children=[
            N("Back", comps=[{"type": "RectTransform", "anchoredPosition": [20, 0], "sizeDelta": [170, 30]},
                             {"type": "Image", "sprite": "ProgressBg", "imageType": "sliced", "raycastTarget": False}]),
            N("Active", comps=[{"type": "RectTransform", "anchoredPosition": [20, 0], "sizeDelta": [164, 24]},
                               {"type": "Image", "sprite": "ProgressFillBlue", "imageType": "filled", "fillMethod": "horizontal",
                                "fillAmount": 0, "raycastTarget": False}]),
            N("Icon", comps=[{"type": "RectTransform", "anchoredPosition": [-90, 0], "sizeDelta": [72, 72]},
                             {"type": "Image", "sprite": "StatusBuild", "raycastTarget": False, "preserveAspect": True}]),
        ]),
    ])


def effects(g, under):
    N = g.N
    return N("Effects", children=[
        N("Fix", template="effects/FixSparks", pos=(0, -under, 0), active=False),
        N("Drift", template="effects/DriftBeam", active=False),
        N("Smoke", template="effects/Smoke", pos=(0, 0, -1.2), active=False),
        N("Build", comps=[{"type": "LineRenderer", "start": [0, 0, 0], "end": [0, 0, 0], "width": 0.22,
                           "color": [0.35, 0.95, 1.0, 0.9], "worldSpace": True}]),
    ])


def ship(g, name, model, canvas_y, under=0.5):
    N = g.N
    # The path agent flies the ship, the sound source plays its work sounds, and the controller
    # finds both (and the display and effects below) when the ship comes alive. The speed is tuned
    # with the balance report (docs/balance.md): fast enough that one ship's queue keeps up with an
    # attentive player's taps.
    behaviours = [{"type": "NavAgent", "speed": 12, "acceleration": 16}, {"type": "AudioSource"},
                  {"type": "SpaceshipController"}]
    root = N(name, comps=behaviours,
             children=[N("Model", children=model), status_canvas(g, canvas_y), effects(g, under)])
    return tag_all(root, "Spaceship")


def engine(g, n, pos, r=0.22, length=0.5, mat="ship_dark"):
    return g.N(n, pos=pos, children=[
        g.cyl("Nacelle", mat, (0, 0, 0), r, length, axis="z"),
        g.cyl("Glow", "thruster", (0, 0, -length / 2 - 0.01), r * 0.8, 0.04, axis="z"),
    ])


def templates(g):
    box, cyl, sph, cone, cap, tor, N = g.box, g.cyl, g.sph, g.cone, g.cap, g.tor, g.N
    battleship = [
        cap("Hull", "ship_blue", (0, 0, 0), 0.38, 2.4, axis="z"),
        box("Deck", "hull", (0, 0.22, -0.1), (0.6, 0.18, 1.6)),
        box("Bridge", "hull", (0, 0.45, -0.45), (0.36, 0.3, 0.45)),
        box("BridgeGlass", "window", (0, 0.5, -0.22), (0.3, 0.1, 0.03)),
        box("WingA", "ship_blue", (0.6, -0.05, -0.3), (0.7, 0.08, 0.7), (0, -15, 0)),
        box("WingB", "ship_blue", (-0.6, -0.05, -0.3), (0.7, 0.08, 0.7), (0, 15, 0)),
        engine(g, "EngineA", (0.32, 0, -1.05), 0.16, 0.5), engine(g, "EngineB", (-0.32, 0, -1.05), 0.16, 0.5),
        cone("Nose", "hull", (0, 0, 1.35), 0.25, 0.4, (90, 0, 0)),
        sph("LightA", "light_red", (0.95, -0.05, -0.4), 0.05), sph("LightB", "light_green", (-0.95, -0.05, -0.4), 0.05),
    ]
    fighter = [
        cap("Body", "ship_yellow", (0, 0, 0), 0.22, 1.4, axis="z"),
        cone("Nose", "ship_yellow", (0, 0, 0.85), 0.2, 0.5, (90, 0, 0)),
        sph("Cockpit", "glass", (0, 0.14, 0.2), 0.17, (1, 0.8, 1.6)),
        box("WingA", "hull", (0.45, 0, -0.25), (0.7, 0.05, 0.45), (0, -25, 0)),
        box("WingB", "hull", (-0.45, 0, -0.25), (0.7, 0.05, 0.45), (0, 25, 0)),
        box("TipA", "ship_yellow", (0.8, 0.06, -0.4), (0.05, 0.18, 0.35)), box("TipB", "ship_yellow", (-0.8, 0.06, -0.4), (0.05, 0.18, 0.35)),
        box("Fin", "ship_yellow", (0, 0.22, -0.5), (0.05, 0.3, 0.4)),
        engine(g, "Engine", (0, 0, -0.72), 0.14, 0.3),
    ]
    hovership = [
        box("Deck", "ship_green", (0, 0, 0), (1.2, 0.22, 1.7)),
        box("DeckTrim", "hull", (0, 0.12, 0), (1.25, 0.04, 1.75)),
        box("Cabin", "hull", (0, 0.3, 0.1), (0.7, 0.35, 0.8)),
        box("CabinGlass", "window", (0, 0.34, 0.51), (0.6, 0.16, 0.03)),
    ] + [N("Pad%d" % i, pos=(x, -0.15, z), children=[cyl("Ring", "ship_dark", (0, 0, 0), 0.28, 0.12),
                                                    cyl("Glow", "thruster", (0, -0.07, 0), 0.22, 0.02)])
         for i, (x, z) in enumerate([(0.55, 0.7), (-0.55, 0.7), (0.55, -0.7), (-0.55, -0.7)])] + [
        sph("Beacon", "light_green", (0, 0.52, -0.1), 0.07),
    ]
    ufo = [
        sph("Saucer", "ship_purple", (0, 0, 0), 0.8, (1, 0.28, 1)),
        tor("Rim", "hull", (0, 0, 0), 0.78, 0.4),
        sph("Dome", "glass", (0, 0.16, 0), 0.38, (1, 0.8, 1)),
        cyl("Belly", "thruster", (0, -0.2, 0), 0.3, 0.04),
        g.lights_ring("Lights", 0.03, 0.72, 8, "light_yellow", 0.05),
    ]
    big = [
        sph("Saucer", "ship_red", (0, 0, 0), 1.3, (1, 0.25, 1)),
        tor("RimOuter", "hull", (0, 0, 0), 1.25, 0.45),
        tor("RimInner", "gold", (0, 0.12, 0), 0.85, 0.4),
        cyl("Tower", "hull", (0, 0.28, 0), 0.5, 0.3),
        sph("Dome", "glass", (0, 0.42, 0), 0.45, (1, 0.7, 1)),
        cyl("Belly", "thruster", (0, -0.3, 0), 0.55, 0.05),
        g.lights_ring("Lights", 0.02, 1.18, 12, "light_white", 0.06),
        g.lights_ring("Lights2", 0.16, 0.85, 8, "light_red", 0.05),
    ]
    return {
        "ships/Battleship": ship(g, "Battleship", battleship, 1.4, 0.4),
        "ships/Fighter": ship(g, "Fighter", fighter, 1.1, 0.3),
        "ships/Hovership": ship(g, "Hovership", hovership, 1.2, 0.4),
        "ships/Ufo": ship(g, "Ufo", ufo, 1.1, 0.3),
        "ships/BigFlyingSaucer": ship(g, "BigFlyingSaucer", big, 1.4, 0.4),
    }
