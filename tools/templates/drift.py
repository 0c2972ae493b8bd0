"""Drift objects: tagged roots on the tap layer with a body, a trigger and a child "Model"."""

DRIFT_LAYER = 8


# Drawn bigger than modelled: a phone's finger must find them.
DRIFT_SCALE = 1.5


def drift(g, name, tag, radius, model, spin=(20, 35, 0)):
    N = g.N
    radius *= DRIFT_SCALE
    rock = N("Body", children=model, scale=DRIFT_SCALE, comps=[{"type": "Animation", "playAutomatically": True, "clips": [
        {"name": "Tumble", "preset": "spin", "axis": list(spin), "degreesPerSecond": 30}]}])
    comps = [
        {"type": "Rigidbody", "isKinematic": False},
        {"type": "SphereCollider", "center": [0, 0, 0], "radius": radius, "isTrigger": True},
        {"type": "DriftController", "driftType": tag},
        # Every mesh of the object pulses.
        {"type": "DriftFlash", "emissionColorBrightTime": 1, "emissionColorDarkTime": 0.5},
    ]
    if tag == "MeteoriteStack":
        comps.append({"type": "MeteoriteStackController"})
    return N(name, tag=tag, layer=DRIFT_LAYER, children=[N("Model", children=[rock])], comps=comps)


def templates(g):
    box, cyl, sph, cone, cap, tor, N = g.box, g.cyl, g.sph, g.cone, g.cap, g.tor, g.N
    meteorite = [
        sph("Core", "rock", (0, 0, 0), 0.6, (1.1, 0.9, 1.0)),
        sph("LumpA", "rock", (0.35, 0.2, 0.1), 0.38),
        sph("LumpB", "rock_dark", (-0.3, -0.15, 0.25), 0.36),
        sph("LumpC", "rock", (0.05, 0.3, -0.35), 0.32),
        sph("CraterA", "rock_dark", (0.45, -0.1, -0.3), 0.16),
        sph("CraterB", "rock_dark", (-0.2, 0.42, 0.1), 0.12),
        sph("Ore", "ore", (-0.5, 0.05, -0.2), 0.12),
    ]
    plate = [
        box("Plate", "scrap", (0, 0, 0), (1.4, 0.1, 0.9), (0, 0, 8)),
        box("Bent", "scrap", (0.75, 0.18, 0), (0.5, 0.1, 0.9), (0, 0, 40)),
        box("GirderA", "scrap_rust", (0, -0.12, 0.3), (1.5, 0.12, 0.12)),
        box("GirderB", "scrap_rust", (-0.1, -0.12, -0.3), (1.2, 0.12, 0.12), (0, 12, 0)),
        box("Window", "window_dead", (-0.3, 0.07, 0), (0.4, 0.04, 0.3)),
        sph("Spark", "light_yellow", (0.95, 0.35, 0.3), 0.06),
    ]
    engine = [
        cyl("Casing", "scrap", (0, 0, 0), 0.42, 1.0, axis="z"),
        cone("Bell", "scrap_rust", (0, 0, -0.75), 0.4, 0.5, (-90, 0, 0)),
        tor("Band", "scrap_rust", (0, 0, 0.2), 0.43, 1.2, axis="z"),
        cyl("PipeA", "metal", (0.42, 0.2, 0), 0.06, 0.9, axis="z"),
        box("Torn", "scrap", (0, 0.35, 0.45), (0.5, 0.06, 0.3), (30, 0, 0)),
        sph("Ember", "thruster", (0, 0, -0.98), 0.12),
    ]
    panel = [
        box("Frame", "scrap", (0, 0, 0), (1.5, 0.05, 0.7), (0, 0, -6)),
        box("CellA", "solar", (-0.4, 0.03, 0), (0.6, 0.03, 0.6)),
        box("CellB", "solar", (0.35, 0.03, 0.05), (0.5, 0.03, 0.55), (0, 8, 0)),
        cyl("Arm", "metal", (-0.9, 0, 0), 0.05, 0.6, axis="x"),
        box("Shard", "solar", (0.85, 0.05, -0.2), (0.3, 0.03, 0.3), (0, 30, 15)),
    ]
    tank = [
        cap("Tank", "tank", (0, 0, 0), 0.42, 1.4),
        tor("BandA", "dark", (0, 0.3, 0), 0.43, 1.0),
        tor("BandB", "dark", (0, -0.3, 0), 0.43, 1.0),
        tor("Glow", "glow_yellow", (0, 0, 0), 0.46, 0.8),
        cyl("Valve", "metal", (0, 0.78, 0), 0.1, 0.16),
        sph("Lamp", "light_green", (0, 0.9, 0), 0.07),
    ]
    block = [
        box("Block", "ore_block", (0, 0, 0), (0.8, 0.8, 0.8)),
        box("SeamX", "ore_glow", (0, 0, 0), (0.84, 0.08, 0.84)),
        box("SeamY", "ore_glow", (0, 0, 0), (0.08, 0.84, 0.84)),
        box("CornerA", "metal", (0.38, 0.38, 0.38), (0.14, 0.14, 0.14)),
        box("CornerB", "metal", (-0.38, -0.38, -0.38), (0.14, 0.14, 0.14)),
    ]
    return {
        "drift/Meteorite": drift(g, "Meteorite", "Meteorite", 0.9, meteorite),
        "drift/WreckagePlate": drift(g, "WreckagePlate", "Wreckage", 1.0, plate, (10, 25, 15)),
        "drift/WreckageEngine": drift(g, "WreckageEngine", "Wreckage", 1.0, engine, (25, 10, 5)),
        "drift/WreckagePanel": drift(g, "WreckagePanel", "Wreckage", 1.0, panel, (5, 30, 20)),
        "drift/MaterialTank": drift(g, "MaterialTank", "MaterialTank", 0.9, tank, (0, 40, 0)),
        "drift/ResourceBlock": drift(g, "ResourceBlock", "MeteoriteStack", 0.7, block, (0, 45, 0)),
    }
