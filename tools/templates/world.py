"""Shared materials, effects, the recycle point, planets and skies."""


def lit(c, e=(0, 0, 0), s=0.5, **kw):
    m = {"shader": "lit", "color": list(c) + ([1] if len(c) == 3 else []), "emission": list(e), "smoothness": s}
    m.update(kw)
    return m


def unlit(c, blend="opaque"):
    return {"shader": "unlit", "color": list(c) + ([1] if len(c) == 3 else []), "blend": blend}


def materials():
    return {
        # Hull and structure
        "hull": lit((0.86, 0.88, 0.92), s=0.55),
        "hull_warm": lit((0.93, 0.89, 0.82), s=0.5),
        "panel": lit((0.52, 0.56, 0.63), s=0.45),
        "dark": lit((0.17, 0.19, 0.24), s=0.35),
        "metal": lit((0.68, 0.71, 0.76), s=0.85),
        "gold": lit((0.93, 0.7, 0.25), (0.05, 0.03, 0.0), 0.85),
        # Accents
        "teal": lit((0.08, 0.62, 0.72), s=0.6),
        "orange": lit((1.0, 0.5, 0.12), s=0.5),
        "pink": lit((0.95, 0.42, 0.66), s=0.55),
        "red": lit((0.86, 0.17, 0.2), s=0.55),
        "solar": lit((0.07, 0.14, 0.42), (0.02, 0.05, 0.16), 0.95),
        # Lights
        "window": lit((0.08, 0.2, 0.28), (0.35, 0.85, 1.0), 0.9),
        "window_warm": lit((0.3, 0.2, 0.08), (1.0, 0.72, 0.32), 0.9),
        "window_dead": lit((0.05, 0.07, 0.09), (0.02, 0.05, 0.06), 0.9),
        "light_red": unlit((1.0, 0.25, 0.22)),
        "light_green": unlit((0.3, 1.0, 0.45)),
        "light_white": unlit((1.0, 0.97, 0.88)),
        "light_yellow": unlit((1.0, 0.85, 0.3)),
        "glass": {"shader": "lit", "color": [0.55, 0.85, 1.0, 0.42], "emission": [0.05, 0.15, 0.22], "smoothness": 0.95,
                  "blend": "transparent"},
        "glow_cyan": unlit((0.25, 0.85, 1.0, 0.55), "additive"),
        "glow_yellow": unlit((1.0, 0.8, 0.25, 0.5), "additive"),
        "glow_green": unlit((0.3, 1.0, 0.55, 0.6), "additive"),
        "thruster": unlit((1.0, 0.6, 0.2)),
        # Ships
        "ship_blue": lit((0.2, 0.42, 0.88), s=0.65),
        "ship_yellow": lit((1.0, 0.76, 0.18), s=0.65),
        "ship_green": lit((0.22, 0.74, 0.46), s=0.6),
        "ship_purple": lit((0.55, 0.35, 0.9), s=0.7),
        "ship_red": lit((0.85, 0.22, 0.24), s=0.65),
        "ship_dark": lit((0.2, 0.22, 0.27), s=0.5),
        # Drift
        "rock": lit((0.47, 0.4, 0.35), s=0.08),
        "rock_dark": lit((0.3, 0.26, 0.24), s=0.05),
        "ore": lit((0.3, 0.2, 0.5), (0.45, 0.25, 0.9), 0.8),
        "scrap": lit((0.5, 0.53, 0.57), s=0.4),
        "scrap_rust": lit((0.58, 0.33, 0.18), s=0.2),
        "tank": lit((1.0, 0.82, 0.15), s=0.6),
        "ore_block": lit((0.32, 0.22, 0.55), (0.08, 0.04, 0.16), 0.7),
        "ore_glow": unlit((0.75, 0.5, 1.0)),
        # The ghost of a level being built, and the station's scaffold
        "ghost": unlit((0.4, 0.9, 1.0, 0.28), "transparent"),
        "scaffold": lit((0.34, 0.38, 0.46), s=0.4),
    }


def particles(**kw):
    p = {"type": "ParticleSystem"}
    p.update(kw)
    return p


def templates(g):
    N, cone, tor, sph, cyl = g.N, g.cone, g.tor, g.sph, g.cyl
    out = {}
    # Effects
    out["effects/BuildTip"] = N("BuildTip", children=[
        N("Marker", comps=[{"type": "Animation", "playAutomatically": True, "clips": [
            {"name": "Bob", "preset": "bob", "amplitude": 0.25, "period": 1.4}]}], children=[
            cone("Arrow", "light_yellow", (0, 0.35, 0), 0.32, 0.55, (180, 0, 0)),
            g.cyl("Shaft", "light_yellow", (0, 0.85, 0), 0.12, 0.5),
            tor("Halo", "glow_yellow", (0, 0.0, 0), 0.45, 0.5),
        ]),
    ])
    # Where a ship picks up a new level: swirls until the building stops it, then its status switches
    # it off once the last particle has gone, which hands it back to the pool.
    out["effects/BuildEffect"] = N("BuildEffect", comps=[
        particles(loop=True, duration=2, rate=40, lifetime=1.0, speed=1.6, size=0.35, shape="sphere", radius=1.2,
                  color=[0.45, 0.9, 1.0, 0.9], colorOverLifetime=[[0, 1, 1, 1, 0], [0.2, 1, 1, 1, 1], [1, 1, 1, 1, 0]],
                  sizeOverLifetime=[[0, 0.4], [0.5, 1], [1, 0.2]], maxParticles=120, playOnAwake=True),
        {"type": "ParticleSystemStatus"},
    ], children=[
        N("Ring", comps=[{"type": "Animation", "playAutomatically": True, "clips": [
            {"name": "Spin", "preset": "spin", "axis": [0, 1, 0], "degreesPerSecond": 90}]}], children=[
            tor("Glow", "glow_cyan", (0, 0, 0), 1.3, 0.35)]),
    ])
    out["effects/FixSparks"] = N("FixSparks", comps=[
        particles(loop=True, duration=1, rate=45, lifetime=0.6, speed=4.0, size=0.16, shape="cone", angle=30, radius=0.1,
                  gravity=0.4, color=[1.0, 0.85, 0.35, 1], colorOverLifetime=[[0, 1, 1, 1, 1], [1, 1, 0.4, 0.1, 0]],
                  maxParticles=80, playOnAwake=True)], rot=(180, 0, 0))
    out["effects/DriftBeam"] = N("DriftBeam", comps=[
        particles(loop=True, duration=1, rate=30, lifetime=0.8, speed=-2.5, size=0.3, shape="sphere", radius=1.6,
                  color=[0.5, 0.9, 1.0, 0.8], colorOverLifetime=[[0, 1, 1, 1, 0], [0.3, 1, 1, 1, 1], [1, 1, 1, 1, 0]],
                  sizeOverLifetime=[[0, 1], [1, 0.2]], maxParticles=60, playOnAwake=True)], children=[
        tor("Ring", "glow_cyan", (0, 0, 0), 0.8, 0.3)])
    out["effects/Smoke"] = N("Smoke", comps=[
        particles(loop=True, duration=1, rate=25, lifetime=1.4, speed=1.2, size=0.45, shape="cone", angle=12, radius=0.1,
                  color=[0.75, 0.78, 0.85, 0.55], colorOverLifetime=[[0, 1, 0.9, 0.7, 1], [0.3, 1, 1, 1, 0.6], [1, 1, 1, 1, 0]],
                  sizeOverLifetime=[[0, 0.4], [1, 2.2]], maxParticles=60, playOnAwake=True)], rot=(180, 0, 0))
    # The recycle point at the world origin: where carried drift pays out. Its trigger sits on the
    # layer taps pass through.
    out["recycle/RecyclePoint"] = N("RecyclePoint", tag="Recycle", layer=2, comps=[
        {"type": "SphereCollider", "center": [0, 0, 0], "radius": 2.0, "isTrigger": True}], children=[
        N("Portal", comps=[{"type": "Animation", "playAutomatically": True, "clips": [
            {"name": "Spin", "preset": "spin", "axis": [0, 1, 0], "degreesPerSecond": 60}]}], children=[
            tor("Outer", "glow_green", (0, 0, 0), 1.5, 0.35),
            tor("Inner", "glow_green", (0, 0, 0), 1.0, 0.25),
            g.lights_ring("Lights", 0, 1.5, 8, "light_green", 0.09),
        ]),
        N("Inflow", comps=[particles(loop=True, duration=2, rate=14, lifetime=1.2, speed=-1.2, size=0.28, shape="sphere",
                                     radius=1.5, color=[0.4, 1.0, 0.6, 0.8],
                                     colorOverLifetime=[[0, 1, 1, 1, 0], [0.4, 1, 1, 1, 1], [1, 1, 1, 1, 0]],
                                     maxParticles=40, playOnAwake=True)]),
    ])
    # Planets (under the level parent, far below and beyond the station) and skies, one look a level.
    looks = [
        # color, bands, band frequency, rim, position, size, ring, moon colour
        ((0.22, 0.45, 0.85), (0.85, 0.9, 1.0, 0.35), 2.5, (0.35, 0.6, 1.0), (-55, -25, 230), 110, None, (0.8, 0.8, 0.78)),
        ((0.85, 0.5, 0.28), (0.95, 0.78, 0.5, 0.7), 5.0, (1.0, 0.6, 0.3), (60, -30, 240), 120, (0.95, 0.8, 0.6, 0.45), None),
        ((0.2, 0.6, 0.45), (0.1, 0.3, 0.6, 0.6), 1.6, (0.4, 1.0, 0.7), (-60, -20, 220), 100, None, (0.7, 0.6, 0.55)),
        ((0.6, 0.35, 0.75), (0.9, 0.6, 0.95, 0.55), 4.0, (0.9, 0.5, 1.0), (50, -35, 250), 130, (0.7, 0.6, 1.0, 0.4), (0.9, 0.85, 0.95)),
        ((0.8, 0.22, 0.18), (1.0, 0.6, 0.2, 0.6), 3.2, (1.0, 0.45, 0.25), (-50, -25, 235), 115, None, (0.6, 0.55, 0.5)),
    ]
    skies = [
        ((0.02, 0.04, 0.12), (0.12, 0.2, 0.42), (0.01, 0.02, 0.06), 0.3),
        ((0.06, 0.03, 0.1), (0.38, 0.18, 0.2), (0.03, 0.01, 0.03), 0.25),
        ((0.01, 0.07, 0.08), (0.06, 0.3, 0.32), (0.0, 0.03, 0.04), 0.3),
        ((0.05, 0.02, 0.12), (0.3, 0.12, 0.42), (0.02, 0.0, 0.05), 0.35),
        ((0.08, 0.02, 0.02), (0.45, 0.12, 0.08), (0.03, 0.0, 0.0), 0.25),
    ]
    for i, (c, bands, freq, rim, pos, size, ring, moon) in enumerate(looks, start=1):
        kids = []
        if ring:
            kids.append(g.P("Rings", "torus", {"shader": "unlit", "color": list(ring), "blend": "transparent"},
                            (0, 0, 0), [2.6, 0.02, 2.6], (18, 0, 12)))
        if moon:
            kids.append(g.P("Moon", "sphere", {"shader": "planet", "color": list(moon) + [1], "secondaryColor": [0.4, 0.4, 0.42, 0.4],
                                                "bandFrequency": 1.0, "rimColor": [0.3, 0.3, 0.35], "rimPower": 3},
                            (0.9, 0.55, -0.4), 0.16))
        out["planets/Level%d" % i] = g.N("Level%d" % i, pos=pos, children=[g.N("Globe", scale=size, comps=[
            {"type": "MeshRenderer", "mesh": "sphere", "material": {
                "shader": "planet", "color": list(c) + [1], "secondaryColor": list(bands), "bandFrequency": freq,
                "rimColor": list(rim), "rimPower": 2.5}}], children=kids)])
        top, horizon, bottom, stars = skies[i - 1]
        out["skies/Level%d" % i] = g.N("Level%d" % i, comps=[{"type": "Skybox", "material": {
            "shader": "sky", "skyTop": list(top), "skyHorizon": list(horizon), "skyBottom": list(bottom),
            "starDensity": stars, "starBrightness": 1.0}}])
    # Only ships carry these; a ship's parts are all tagged so that a ship parked on the station
    # never counts toward the station's measured size.
    import ships
    for name in ("effects/FixSparks", "effects/DriftBeam", "effects/Smoke"):
        ships.tag_all(out[name], "Spaceship")
    return out
