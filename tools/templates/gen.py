#!/usr/bin/env python3
"""Writes the 3-D templates of assets/prefabs (buildings, stations, ships, drift objects, effects,
planets, skies) from the shape tables below. Run from the repository root: python3 tools/templates/gen.py ."""
import json
import math
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OUT = os.path.join(ROOT, "assets", "prefabs")
MAX_LEVELS = 5


def r3(v):
    return [round(float(x), 3) for x in v]


def N(name, children=None, pos=None, rot=None, scale=None, comps=None, active=None, tag=None, layer=None,
      template=None):
    n = {"name": name}
    if template:
        n["template"] = template
    if tag:
        n["tag"] = tag
    if layer is not None:
        n["layer"] = layer
    if active is not None:
        n["active"] = active
    if pos is not None and any(abs(x) > 1e-9 for x in pos):
        n["position"] = r3(pos)
    if rot is not None and any(abs(x) > 1e-9 for x in rot):
        n["rotation"] = r3(rot)
    if scale is not None:
        if isinstance(scale, (int, float)):
            if abs(scale - 1) > 1e-9:
                n["scale"] = round(float(scale), 3)
        else:
            n["scale"] = r3(scale)
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


def mesh(mesh_name, mat):
    return {"type": "MeshRenderer", "mesh": mesh_name, "material": mat}


def P(name, shape, mat, pos=(0, 0, 0), scale=1, rot=None, children=None, tag=None):
    return N(name, pos=pos, rot=rot, scale=scale, comps=[mesh(shape, mat)], children=children, tag=tag)


# Shorthands in the building's own space: y up, footprint about 5 x 5, base at y = 0.
def box(name, mat, pos, size, rot=None):
    return P(name, "box", mat, pos, list(size), rot)


def cyl(name, mat, pos, radius, height, axis="y", rot=None):
    # The primitive is 1 across and 2 high.
    s = [radius * 2, height / 2, radius * 2]
    r = rot or {"y": None, "x": (0, 0, 90), "z": (90, 0, 0)}[axis]
    return P(name, "cylinder", mat, pos, s, r)


def sph(name, mat, pos, radius, stretch=(1, 1, 1)):
    return P(name, "sphere", mat, pos, [radius * 2 * stretch[0], radius * 2 * stretch[1], radius * 2 * stretch[2]])


RING_RATIOS = {"Ring06": 0.06, "Ring10": 0.10, "Ring16": 0.16}
RINGS = {}  # template name -> (ratio, material)


# Coarser rings for far away: (segments, sides, below this span of the screen's height by the ring's
# width), each where a facet's bulge off the circle would reach about 3/4 of a pixel on a 960-pixel
# screen.
RING_LODS = [(24, 6, 0.18), (16, 4, 0.08), (10, 3, 0.032)]


def ring_mesh(ratio, segments=36, sides=8, lods=True):
    # A torus of ring radius 0.5 lying in the x-z plane; normals are left to the loader.
    R, r = 0.5, 0.5 * ratio
    pos, idx = [], []
    for i in range(segments):
        u = 2 * math.pi * i / segments
        for j in range(sides):
            v = 2 * math.pi * j / sides
            pos += [round((R + r * math.cos(v)) * math.cos(u), 4), round(r * math.sin(v), 4),
                    round((R + r * math.cos(v)) * math.sin(u), 4)]
    for i in range(segments):
        for j in range(sides):
            a = i * sides + j
            b = ((i + 1) % segments) * sides + j
            c = i * sides + (j + 1) % sides
            d = ((i + 1) % segments) * sides + (j + 1) % sides
            idx += [a, c, b, b, c, d]
    mesh = {"name": "Ring%02d" % round(ratio * 100), "positions": pos, "indices": idx}
    if lods:
        mesh["lods"] = [{"below": below, "mesh": ring_mesh(ratio, s, d, False)} for s, d, below in RING_LODS]
    return mesh


def tor(name, mat, pos, radius, thick=1.0, axis="y", rot=None):
    # Rings share a few thin torus meshes (the built-in torus is a fat doughnut): `thick` picks
    # how chunky the tube is.
    variant = "Ring06" if thick < 0.45 else ("Ring10" if thick < 0.9 else "Ring16")
    templ = "parts/rings/%s_%s" % (variant, mat)
    RINGS[templ] = (RING_RATIOS[variant], mat)
    r = rot or {"y": None, "x": (0, 0, 90), "z": (90, 0, 0)}[axis]
    return N(name, template=templ, pos=pos, rot=r, scale=radius / 0.5)


def donut(name, mat, pos, radius, rot=None):
    # The built-in torus: a fat ring (tube 0.43 of the radius).
    s = radius / 0.35
    return P(name, "torus", mat, pos, s, rot)


def cone(name, mat, pos, radius, height, rot=None):
    return P(name, "cone", mat, pos, [radius * 2, height, radius * 2], rot)


def cap(name, mat, pos, radius, length, axis="y", rot=None):
    s = [radius * 2, length / 2, radius * 2]
    r = rot or {"y": None, "x": (0, 0, 90), "z": (90, 0, 0)}[axis]
    return P(name, "capsule", mat, pos, s, r)


def antenna(name, pos, height=1.6, light="light_red"):
    x, y, z = pos
    return N(name, pos=pos, children=[
        cyl("Mast", "metal", (0, height / 2, 0), 0.05, height),
        sph("Beacon", light, (0, height + 0.08, 0), 0.12),
        cyl("Foot", "dark", (0, 0.06, 0), 0.18, 0.12),
    ])


def dish(name, pos, radius=0.8, tilt=(-35, 0, 0)):
    return N(name, pos=pos, rot=tilt, children=[
        cyl("Stem", "metal", (0, 0.25, 0), 0.06, 0.5),
        P("Bowl", "sphere", "hull", (0, 0.55, 0), [radius * 2, radius * 0.45, radius * 2]),
        cone("Feed", "dark", (0, 0.85, 0), 0.06, 0.45),
        sph("Tip", "light_white", (0, 1.1, 0), 0.07),
    ])


def solar_wing(name, pos, length=2.4, width=1.0, rot=None, cells=3):
    seg = length / cells
    kids = [cyl("Arm", "metal", (0, 0, 0), 0.05, length + 0.4, axis="x")]
    for i in range(cells):
        cx = -length / 2 + seg * (i + 0.5)
        kids.append(box("Cell%d" % i, "solar", (cx, 0, 0), (seg * 0.92, 0.05, width)))
    kids.append(box("Frame", "metal", (0, -0.01, 0), (length + 0.05, 0.03, width + 0.08)))
    return N(name, pos=pos, rot=rot, children=kids)


def window_band(name, pos, radius, mat="window", thick=0.35):
    return tor(name, mat, pos, radius, thick)


def lights_ring(name, y, radius, count, mat="light_white", size=0.08):
    kids = []
    for i in range(count):
        a = 2 * math.pi * i / count
        kids.append(sph("L%d" % i, mat, (math.cos(a) * radius, 0, math.sin(a) * radius), size))
    return N(name, pos=(0, y, 0), children=kids)


def tube_x(name, mat, length, radius, y, collar="dark"):
    return N(name, pos=(0, y, 0), children=[
        cyl("Hull", mat, (0, 0, 0), radius, length, axis="x"),
        tor("CollarA", collar, (length / 2 - 0.1, 0, 0), radius * 0.98, 1.4, axis="x"),
        tor("CollarB", collar, (-length / 2 + 0.1, 0, 0), radius * 0.98, 1.4, axis="x"),
    ])


def port_x(name, x, y, radius=0.55):
    return N(name, pos=(x, y, 0), children=[
        cyl("Ring", "dark", (0, 0, 0), radius, 0.3, axis="x"),
        cyl("Hatch", "window", (0.16 if x > 0 else -0.16, 0, 0), radius * 0.55, 0.04, axis="x"),
    ])


def windows_x(name, length, y, z, count, mat="window"):
    kids = []
    for i in range(count):
        x = -length / 2 + length * (i + 0.5) / count
        kids.append(box("W%d" % i, mat, (x, 0, 0), (length / count * 0.55, 0.18, 0.06)))
    return N(name, pos=(0, y, z), children=kids)


def pedestal(h=0.4, r=1.6):
    return [cyl("Pedestal", "dark", (0, h / 2, 0), r, h), tor("PedestalTrim", "teal", (0, h, 0), r * 0.97, 0.5)]


# ---------------------------------------------------------------------------------------------
# Building kinds: the parts each level adds. Level k shows stages 1..k, so every level model is the
# whole building as it stands at that level (a level loaded alone shows everything below it too).
# `top` is the height over which the tip marker and the repair request float.


def k_connector():
    return dict(top=2.6, park=(0, 3.4, 1.8), stages=[
        [*pedestal(0.3, 1.2), cyl("Neck", "panel", (0, 0.7, 0), 0.45, 0.8), tube_x("Tube", "hull", 4.6, 0.75, 1.6),
         port_x("PortA", 2.35, 1.6), port_x("PortB", -2.35, 1.6)],
        [windows_x("WindowsFront", 3.4, 1.75, 0.7, 5), windows_x("WindowsBack", 3.4, 1.75, -0.7, 5),
         box("Spine", "dark", (0, 2.38, 0), (3.6, 0.12, 0.4))],
        [box("RadiatorA", "panel", (0.9, 2.55, 0), (0.9, 0.3, 1.4)), box("RadiatorB", "panel", (-0.9, 2.55, 0), (0.9, 0.3, 1.4)),
         box("FinA", "teal", (0.9, 2.73, 0), (0.8, 0.05, 1.3)), box("FinB", "teal", (-0.9, 2.73, 0), (0.8, 0.05, 1.3))],
        [antenna("Antenna", (0, 2.45, 0), 1.6)],
        [cap("PodA", "hull_warm", (1.3, 1.6, 1.05), 0.32, 1.2, axis="x"), cap("PodB", "hull_warm", (-1.3, 1.6, -1.05), 0.32, 1.2, axis="x"),
         sph("PodLightA", "light_green", (1.95, 1.6, 1.05), 0.09), sph("PodLightB", "light_red", (-1.95, 1.6, -1.05), 0.09)],
    ])


def converter_points():
    # Where ships drop wreckage, where a block is made and where it waits for collection.
    return [
        N("Entrance", pos=(0, 3.6, 0)),
        N("Output", pos=(1.55, 0.75, 0)),
        N("End", pos=(3.1, 0.55, 0)),
    ]


def k_converter():
    return dict(top=3.8, park=(-2.6, 3.6, 0), stages=[
        [box("Housing", "panel", (0, 1.0, 0), (2.6, 2.0, 2.4)), box("HousingTrim", "orange", (0, 2.02, 0), (2.7, 0.1, 2.5)),
         cone("Hopper", "dark", (0, 2.65, 0), 1.05, 1.2, rot=(180, 0, 0)), tor("HopperRim", "orange", (0, 3.22, 0), 1.0, 0.6),
         box("Chute", "dark", (1.6, 0.55, 0), (0.9, 0.3, 1.0)), box("Ramp", "metal", (2.7, 0.35, 0), (1.6, 0.12, 1.1)),
         box("Hazard", "orange", (1.32, 1.1, 0), (0.04, 0.4, 1.2)), box("FurnaceGlow", "window_warm", (1.31, 0.9, 0), (0.05, 0.35, 0.8))],
        [cyl("PipeA", "metal", (-0.9, 1.4, 1.3), 0.18, 2.4), cyl("PipeB", "metal", (0.9, 1.4, 1.3), 0.18, 2.4),
         tor("PipeBandA", "orange", (-0.9, 2.2, 1.3), 0.2, 1.0), tor("PipeBandB", "orange", (0.9, 2.2, 1.3), 0.2, 1.0)],
        [cyl("Chimney", "dark", (-0.8, 2.7, -0.7), 0.3, 1.6), cyl("ChimneyTop", "window_warm", (-0.8, 3.52, -0.7), 0.28, 0.05),
         sph("WarnA", "light_red", (1.3, 2.15, 1.2), 0.1), sph("WarnB", "light_red", (1.3, 2.15, -1.2), 0.1)],
        [cap("TankA", "hull_warm", (-1.75, 1.0, 0.7), 0.45, 1.8), cap("TankB", "hull_warm", (-1.75, 1.0, -0.7), 0.45, 1.8),
         tor("TankBandA", "dark", (-1.75, 1.2, 0.7), 0.46, 0.6), tor("TankBandB", "dark", (-1.75, 1.2, -0.7), 0.46, 0.6)],
        [box("RailA", "teal", (2.7, 0.45, 0.5), (1.6, 0.08, 0.08)), box("RailB", "teal", (2.7, 0.45, -0.5), (1.6, 0.08, 0.08)),
         box("Window", "window", (0, 1.3, 1.21), (1.6, 0.35, 0.04)), antenna("Antenna", (0.8, 2.05, -0.9), 1.2, "light_green")],
    ])


def k_cross():
    def arm(n, yaw):
        return N(n, rot=(0, yaw, 0), children=[cyl("Tube", "hull", (1.35, 1.5, 0), 0.5, 1.9, axis="x"),
                                              tor("Collar", "dark", (2.25, 1.5, 0), 0.5, 1.4, axis="x")])
    return dict(top=2.6, park=(1.8, 3.2, 1.8), stages=[
        [*pedestal(0.3, 1.0), sph("Node", "hull", (0, 1.5, 0), 0.95), arm("ArmE", 0), arm("ArmW", 180)],
        [arm("ArmN", 90), arm("ArmS", 270)],
        [window_band("Band", (0, 1.5, 0), 0.95, "window", 0.3), sph("Top", "teal", (0, 2.4, 0), 0.3)],
        [dish("Dish", (0, 2.5, 0), 0.6)],
        [tor("OuterRing", "panel", (0, 1.5, 0), 2.1, 0.35), lights_ring("Lights", 1.5, 2.1, 8, "light_white", 0.07)],
    ])


def k_egg():
    return dict(top=4.4, park=(2.2, 3.0, 0), stages=[
        [*pedestal(0.4, 1.4), sph("Egg", "hull_warm", (0, 2.0, 0), 1.2, (1, 1.35, 1))],
        [window_band("BandLow", (0, 1.6, 0), 1.16, "window_warm", 0.3), window_band("BandHigh", (0, 2.4, 0), 1.12, "window_warm", 0.3)],
        [sph("Dome", "glass", (0, 3.3, 0), 0.55), tor("DomeRim", "pink", (0, 3.12, 0), 0.55, 0.6)],
        [box("FinA", "pink", (1.15, 1.2, 0), (0.12, 1.4, 0.7), rot=(0, 0, -12)),
         box("FinB", "pink", (-1.15, 1.2, 0), (0.12, 1.4, 0.7), rot=(0, 0, 12)),
         box("FinC", "pink", (0, 1.2, 1.15), (0.7, 1.4, 0.12), rot=(12, 0, 0))],
        [tor("Halo", "glow_cyan", (0, 3.9, 0), 0.75, 0.35), antenna("Antenna", (0, 3.8, 0), 0.8, "light_white")],
    ])


def k_long():
    return dict(top=2.4, park=(0, 3.2, 1.6), stages=[
        [cyl("LegA", "dark", (2.2, 0.5, 0), 0.3, 1.0), cyl("LegB", "dark", (-2.2, 0.5, 0), 0.3, 1.0),
         tube_x("Tube", "hull", 6.6, 0.55, 1.4), port_x("PortA", 3.35, 1.4, 0.45), port_x("PortB", -3.35, 1.4, 0.45)],
        [box("RailTop", "panel", (0, 2.05, 0), (6.0, 0.12, 0.12)), box("RailA", "panel", (0, 1.4, 0.68), (6.0, 0.1, 0.1)),
         box("RailB", "panel", (0, 1.4, -0.68), (6.0, 0.1, 0.1))] +
        [box("Strut%d" % i, "metal", (-2.5 + i, 1.75, 0), (0.08, 0.62, 1.3)) for i in range(6)],
        [windows_x("WindowsFront", 5.2, 1.5, 0.55, 8), windows_x("WindowsBack", 5.2, 1.5, -0.55, 8)],
        [solar_wing("WingA", (1.2, 2.2, 0), 1.8, 0.8, (0, 90, 0), 2), solar_wing("WingB", (-1.2, 2.2, 0), 1.8, 0.8, (0, 90, 0), 2)],
        [cap("TankA", "orange", (0.6, 0.7, 0.9), 0.3, 1.4, axis="x"), cap("TankB", "orange", (-0.6, 0.7, -0.9), 0.3, 1.4, axis="x"),
         sph("Beacon", "light_green", (3.2, 2.05, 0), 0.1)],
    ])


def k_pink():
    return dict(top=2.8, park=(0, 3.6, 1.8), stages=[
        [*pedestal(0.3, 1.1), tube_x("Tube", "hull", 4.2, 0.7, 1.5, collar="pink"), sph("BulgeA", "pink", (1.1, 1.5, 0), 0.85),
         sph("BulgeB", "pink", (-1.1, 1.5, 0), 0.85)],
        [window_band("BandA", (1.1, 1.5, 0), 0.84, "window", 0.3), window_band("BandB", (-1.1, 1.5, 0), 0.84, "window", 0.3)],
        [sph("Cupola", "glass", (0, 2.25, 0), 0.45), tor("CupolaRim", "hull", (0, 2.15, 0), 0.45, 0.6)],
        [cyl("Spire", "metal", (1.1, 2.6, 0), 0.05, 0.9), cyl("Spire2", "metal", (-1.1, 2.6, 0), 0.05, 0.9),
         sph("SpireTopA", "light_white", (1.1, 3.1, 0), 0.1), sph("SpireTopB", "light_white", (-1.1, 3.1, 0), 0.1)],
        [tor("RibbonA", "pink", (0, 1.5, 0), 1.0, 0.5, axis="x"), lights_ring("Lights", 0.32, 1.05, 6, "light_red", 0.07)],
    ])


def k_redhead():
    return dict(top=2.8, park=(-1.0, 3.6, 1.6), stages=[
        [*pedestal(0.3, 1.0), tube_x("Tube", "hull", 3.6, 0.6, 1.4), sph("Head", "red", (2.0, 1.4, 0), 0.85),
         port_x("Port", -1.85, 1.4, 0.5)],
        [box("Visor", "window", (2.55, 1.55, 0), (0.3, 0.3, 0.9), rot=(0, 0, -20)),
         windows_x("Windows", 2.4, 1.55, 0.58, 4)],
        [tor("HeadRing", "dark", (2.0, 1.4, 0), 0.86, 0.5, axis="x"), sph("HeadLight", "light_white", (2.0, 2.3, 0), 0.1)],
        [box("Fin", "red", (-1.0, 2.2, 0), (1.2, 0.6, 0.1)), box("FinEdge", "hull", (-1.0, 2.52, 0), (1.1, 0.05, 0.14))],
        [antenna("Antenna", (2.0, 2.2, 0), 0.8, "light_red"), cap("SidePod", "hull_warm", (0, 0.75, 0.8), 0.25, 1.2, axis="x")],
    ])


def k_ring():
    def spoke(n, yaw):
        return N(n, rot=(0, yaw, 0), children=[cyl("Spoke", "panel", (1.45, 1.6, 0), 0.12, 2.1, axis="x")])
    return dict(top=2.6, park=(0, 3.2, 0), stages=[
        [*pedestal(0.3, 0.8), cyl("Hub", "hull", (0, 1.6, 0), 0.55, 0.9), spoke("SpokeA", 0), spoke("SpokeB", 120), spoke("SpokeC", 240)],
        [tor("Ring", "hull", (0, 1.6, 0), 2.55, 0.45)],
        [tor("RingWindows", "window", (0, 1.6, 0), 2.55, 0.5, rot=(0, 0, 0)), tor("RingTrim", "teal", (0, 1.84, 0), 2.5, 0.18)],
        [tor("Ring2", "panel", (0, 1.6, 0), 1.5, 0.3, rot=(70, 0, 0)), sph("HubGlow", "glow_cyan", (0, 1.6, 0), 0.7)],
        [cyl("Spire", "metal", (0, 2.5, 0), 0.06, 1.0), sph("SpireTop", "light_red", (0, 3.05, 0), 0.12),
         lights_ring("Lights", 1.6, 2.9, 12, "light_white", 0.07)],
    ])


def k_roundbox():
    def corner(n, x, z):
        return cyl(n, "hull", (x, 1.2, z), 0.35, 1.6)
    return dict(top=2.9, park=(2.2, 3.0, 0), stages=[
        [*pedestal(0.3, 1.4), box("Body", "hull", (0, 1.2, 0), (2.0, 1.6, 2.0)), box("BodyX", "hull", (0, 1.2, 0), (2.7, 1.6, 2.0)),
         box("BodyZ", "hull", (0, 1.2, 0), (2.0, 1.6, 2.7)), corner("EdgeA", 1.0, 1.0), corner("EdgeB", -1.0, 1.0),
         corner("EdgeC", 1.0, -1.0), corner("EdgeD", -1.0, -1.0), box("Roof", "panel", (0, 2.02, 0), (2.3, 0.05, 2.3))],
        [box("WindowF", "window", (0, 1.35, 1.36), (1.4, 0.35, 0.04)), box("WindowB", "window", (0, 1.35, -1.36), (1.4, 0.35, 0.04)),
         box("WindowL", "window", (1.36, 1.35, 0), (0.04, 0.35, 1.4)), box("WindowR", "window", (-1.36, 1.35, 0), (0.04, 0.35, 1.4)),
         box("Stripe", "teal", (0, 0.7, 0), (2.74, 0.1, 2.04))],
        [sph("Dome", "hull_warm", (0, 2.05, 0), 0.85, (1, 0.6, 1)), window_band("DomeBand", (0, 2.2, 0), 0.74, "window", 0.3)],
        [antenna("Antenna", (0.7, 2.3, 0.7), 1.3), dish("Dish", (-0.6, 2.25, -0.6), 0.45)],
        [solar_wing("WingA", (2.4, 1.3, 0), 1.6, 0.9, (0, 90, 0), 2), solar_wing("WingB", (-2.4, 1.3, 0), 1.6, 0.9, (0, 90, 0), 2),
         cyl("WingArmA", "metal", (1.7, 1.3, 0), 0.06, 0.8, axis="x"), cyl("WingArmB", "metal", (-1.7, 1.3, 0), 0.06, 0.8, axis="x")],
    ])


def k_satellite():
    return dict(top=3.6, park=(1.8, 3.0, 1.2), stages=[
        [*pedestal(0.3, 0.9), cyl("Mast", "metal", (0, 0.9, 0), 0.15, 1.2), cyl("Body", "gold", (0, 1.9, 0), 0.7, 1.1),
         cyl("BodyCapTop", "hull", (0, 2.5, 0), 0.72, 0.12), cyl("BodyCapLow", "hull", (0, 1.3, 0), 0.72, 0.12)],
        [dish("Dish", (0, 2.55, 0), 0.9, (-30, 30, 0))],
        [solar_wing("WingA", (1.9, 1.9, 0), 2.0, 0.8, None, 3), solar_wing("WingB", (-1.9, 1.9, 0), 2.0, 0.8, None, 3)],
        [box("Sensor", "dark", (0, 1.9, 0.75), (0.4, 0.4, 0.2)), sph("Lens", "window", (0, 1.9, 0.86), 0.13),
         sph("Blink", "light_green", (0.5, 2.6, 0.5), 0.08)],
        [tor("Orbit", "glow_cyan", (0, 1.9, 0), 1.2, 0.25, rot=(20, 0, 10)), antenna("Antenna", (-0.4, 2.55, -0.4), 0.9)],
    ])


def k_solar():
    def pair(n, y, yaw):
        return N(n, rot=(0, yaw, 0), children=[solar_wing("WingA", (1.75, y, 0), 2.2, 1.1, (15, 0, 0), 3),
                                              solar_wing("WingB", (-1.75, y, 0), 2.2, 1.1, (15, 0, 0), 3)])
    return dict(top=4.2, park=(0, 4.4, 1.6), stages=[
        [*pedestal(0.3, 0.9), cyl("Mast", "panel", (0, 1.8, 0), 0.22, 3.0), pair("PanelsLow", 1.6, 0)],
        [pair("PanelsHigh", 2.8, 0)],
        [pair("PanelsCross", 2.2, 90)],
        [cyl("Battery", "hull", (0, 0.75, 0), 0.55, 0.7), tor("BatteryGlow", "glow_cyan", (0, 0.75, 0), 0.56, 0.4)],
        [sph("Cap", "hull", (0, 3.35, 0), 0.3), antenna("Antenna", (0, 3.55, 0), 0.6, "light_white"),
         lights_ring("Lights", 0.35, 0.95, 6, "light_green", 0.06)],
    ])


def k_spring():
    def coil(start, count):
        return [tor("Coil%d" % i, "pink" if i % 2 else "hull", (0, 0.7 + i * 0.42, 0), 0.75, 1.2, rot=(6 if i % 2 else -6, 0, 0))
                for i in range(start, start + count)]
    return dict(top=3.6, park=(1.8, 3.0, 0), stages=[
        [*pedestal(0.3, 1.0), cyl("Core", "dark", (0, 1.6, 0), 0.35, 2.6)] + coil(0, 3),
        coil(3, 3),
        [cyl("CapTop", "hull", (0, 3.1, 0), 0.9, 0.25), tor("CapTrim", "teal", (0, 3.23, 0), 0.88, 0.4)],
        [cyl("CoreGlow", "window", (0, 1.6, 0), 0.38, 2.3)],
        [antenna("Antenna", (0, 3.22, 0), 0.9, "light_red"), sph("SideLightA", "light_white", (0.95, 3.1, 0), 0.08),
         sph("SideLightB", "light_white", (-0.95, 3.1, 0), 0.08)],
    ])


def k_tarmac():
    stripes = [box("Stripe%d" % i, "light_yellow", (-1.4 + i * 0.7, 0.41, 0), (0.08, 0.02, 2.6)) for i in range(5)]
    return dict(top=2.4, park=(0, 0.7, 0), stages=[
        [cyl("Legs", "dark", (0, 0.18, 0), 1.4, 0.36), cyl("Deck", "panel", (0, 0.32, 0), 2.4, 0.16),
         tor("DeckEdge", "orange", (0, 0.36, 0), 2.35, 0.35), cyl("Mark", "hull", (0, 0.405, 0), 0.9, 0.02)] + stripes[:1],
        [lights_ring("EdgeLights", 0.42, 2.2, 12, "light_green", 0.07)] + stripes[1:],
        [box("Tower", "hull", (-1.9, 1.0, -1.9), (0.6, 1.4, 0.6)), box("TowerCab", "window", (-1.9, 1.85, -1.9), (0.8, 0.35, 0.8)),
         box("TowerRoof", "dark", (-1.9, 2.07, -1.9), (0.9, 0.08, 0.9))],
        [box("Hangar", "hull_warm", (1.9, 0.8, -1.7), (1.2, 0.9, 1.0)), cyl("HangarRoof", "hull_warm", (1.9, 1.25, -1.7), 0.6, 1.0, axis="z"),
         box("HangarDoor", "window_warm", (1.9, 0.7, -1.19), (0.8, 0.6, 0.03))],
        [antenna("Antenna", (-1.9, 2.1, -1.9), 0.8), sph("LampA", "light_white", (2.2, 0.6, 1.2), 0.12),
         sph("LampB", "light_white", (-2.2, 0.6, 1.2), 0.12), cyl("Beacon", "light_red", (0, 0.43, 0), 0.25, 0.03)],
    ])


def k_solarsat():
    return dict(top=3.4, park=(0, 3.8, 1.6), stages=[
        [*pedestal(0.3, 0.8), cyl("Mast", "metal", (0, 1.0, 0), 0.12, 1.4), box("Body", "gold", (0, 2.0, 0), (0.9, 0.9, 0.9)),
         box("BodyFrame", "dark", (0, 2.0, 0), (0.95, 0.12, 0.95))],
        [solar_wing("WingA", (2.1, 2.0, 0), 2.6, 1.0, None, 4), solar_wing("WingB", (-2.1, 2.0, 0), 2.6, 1.0, None, 4)],
        [solar_wing("WingC", (2.1, 2.0, 0), 2.6, 1.0, (90, 0, 0), 4), solar_wing("WingD", (-2.1, 2.0, 0), 2.6, 1.0, (90, 0, 0), 4)],
        [dish("Dish", (0, 2.45, 0), 0.55, (-20, 0, 0)), sph("Eye", "window", (0, 2.0, 0.48), 0.15)],
        [tor("Orbit", "glow_cyan", (0, 2.0, 0), 0.9, 0.3, rot=(0, 0, 90)), sph("Blink", "light_red", (0.5, 2.5, 0.5), 0.08)],
    ])


def k_capsule():
    segs = [(0.85, "hull"), (0.72, "hull_warm"), (0.6, "hull"), (0.5, "hull_warm")]

    def seg(i):
        r, m = segs[i]
        x = -1.6 + i * 1.15
        return [cyl("Segment%d" % i, m, (x, 1.4, 0), r, 1.2, axis="x"), tor("Joint%d" % i, "dark", (x + 0.6, 1.4, 0), r * 0.95, 1.0, axis="x")]
    return dict(top=2.6, park=(0, 3.4, 1.6), stages=[
        [*pedestal(0.3, 1.1), cyl("Neck", "panel", (-1.6, 0.8, 0), 0.4, 0.9)] + seg(0),
        seg(1) + [windows_x("WindowsA", 1.0, 1.55, 0.72, 2)],
        seg(2) + [windows_x("WindowsB", 0.9, 1.55, 0.6, 2)],
        seg(3),
        [cap("Capsule", "teal", (3.2, 1.4, 0), 0.42, 1.2, axis="x"), cone("Nose", "hull", (3.95, 1.4, 0), 0.3, 0.5, rot=(0, 0, -90)),
         sph("NoseLight", "light_white", (4.22, 1.4, 0), 0.07)],
    ])


def k_core():
    return dict(top=5.6, park=(3.2, 3.5, 0), stages=[
        [cyl("Base", "dark", (0, 0.3, 0), 2.4, 0.6), tor("BaseTrim", "teal", (0, 0.6, 0), 2.35, 0.4),
         cyl("Drum", "hull", (0, 1.6, 0), 1.8, 2.0), window_band("DrumWindows", (0, 1.8, 0), 1.78, "window", 0.25)],
        [cyl("Upper", "hull_warm", (0, 3.0, 0), 1.3, 0.9), window_band("UpperWindows", (0, 3.05, 0), 1.28, "window_warm", 0.28),
         cyl("Collar", "dark", (0, 2.6, 0), 1.85, 0.12)],
        [tor("Ring", "hull", (0, 2.0, 0), 2.9, 0.4)] +
        [N("Spoke%d" % i, rot=(0, i * 90 + 45, 0), children=[cyl("S", "panel", (2.35, 2.0, 0), 0.1, 1.1, axis="x")]) for i in range(4)],
        [sph("Dome", "glass", (0, 3.45, 0), 1.0, (1, 0.7, 1)), sph("CoreGlow", "glow_cyan", (0, 3.45, 0), 0.55)],
        [cyl("Spire", "metal", (0, 4.5, 0), 0.08, 1.6), sph("SpireTop", "light_red", (0, 5.35, 0), 0.15),
         lights_ring("RingLights", 2.0, 2.9, 16, "light_white", 0.07), dish("Dish", (1.0, 3.4, 0), 0.45, (0, 0, -30))],
    ])


def k_missile():
    def pod(n, side):
        return N(n, pos=(0.85 * side, 1.75, 0), children=[
            box("Rack", "dark", (0, 0, 0), (0.5, 0.55, 1.2)),
            cap("MissileA", "hull", (0, 0.12, 0.25), 0.1, 1.1, axis="z"), cap("MissileB", "hull", (0, 0.12, -0.02), 0.1, 1.1, axis="z"),
            cone("TipA", "red", (0, 0.12, 0.85), 0.1, 0.2, rot=(90, 0, 0)), cone("TipB", "red", (0, 0.12, 0.58), 0.1, 0.2, rot=(90, 0, 0))])
    return dict(top=2.7, park=(-2.0, 2.8, 0), stages=[
        [*pedestal(0.4, 1.2), cyl("Swivel", "panel", (0, 0.7, 0), 0.8, 0.5), box("Turret", "hull", (0, 1.3, 0), (1.2, 0.8, 1.4))],
        [pod("PodA", 1)],
        [pod("PodB", -1)],
        [box("Sight", "dark", (0, 1.85, 0.4), (0.4, 0.3, 0.5)), box("SightLens", "window", (0, 1.85, 0.66), (0.3, 0.18, 0.03)),
         box("Armor", "red", (0, 1.72, -0.2), (1.25, 0.06, 1.0))],
        [antenna("Antenna", (0.3, 1.7, -0.6), 0.9, "light_red"), lights_ring("Lights", 0.42, 1.15, 6, "light_red", 0.06)],
    ])


def k_laser():
    return dict(top=2.9, park=(-2.0, 2.8, 0), stages=[
        [*pedestal(0.4, 1.2), cyl("Swivel", "panel", (0, 0.7, 0), 0.75, 0.5), sph("Dome", "hull", (0, 1.2, 0), 0.85, (1, 0.8, 1))],
        [cyl("Barrel", "dark", (0, 1.35, 1.2), 0.14, 1.8, axis="z"), tor("Coil0", "teal", (0, 1.35, 0.9), 0.2, 1.2, axis="z")],
        [tor("Coil1", "teal", (0, 1.35, 1.3), 0.2, 1.2, axis="z"), tor("Coil2", "teal", (0, 1.35, 1.7), 0.2, 1.2, axis="z"),
         sph("Muzzle", "glow_cyan", (0, 1.35, 2.12), 0.2)],
        [box("Radiator", "panel", (0, 1.95, -0.2), (1.4, 0.08, 0.6)), box("RadiatorGlow", "window", (0, 2.0, -0.2), (1.2, 0.03, 0.45)),
         sph("Eye", "window", (0.45, 1.4, 0.55), 0.12)],
        [cyl("CellA", "hull_warm", (0.9, 1.0, -0.5), 0.25, 0.9), cyl("CellB", "hull_warm", (-0.9, 1.0, -0.5), 0.25, 0.9),
         sph("CellTopA", "glow_cyan", (0.9, 1.5, -0.5), 0.18), sph("CellTopB", "glow_cyan", (-0.9, 1.5, -0.5), 0.18),
         antenna("Antenna", (-0.4, 1.8, -0.4), 0.8, "light_white")],
    ])


KINDS = {
    "Connector": k_connector, "Converter": k_converter, "CrossConnector": k_cross, "EggBuilding": k_egg,
    "LongConnector": k_long, "PinkConnector": k_pink, "RedHeadConnector": k_redhead, "Ring": k_ring,
    "RoundBox": k_roundbox, "Satellite": k_satellite, "SolarEnergy": k_solar, "Spring": k_spring, "Tarmac": k_tarmac,
    "SolarSatellite": k_solarsat, "TelescopicSpaceCapsule": k_capsule, "SpaceStationCore": k_core,
    "MissileTurret": k_missile, "LaserTurret": k_laser,
}
KIND_ORDER = list(KINDS.keys())
BOUNDS = {}
LEVELS = {}  # kind -> the most levels any building of that kind has in the level data  # the order of the enumeration
COUNTS = {}  # kind -> every level count its buildings have in the level data


def building_template(kind, count):
    # A building has exactly its own levels: the kind's template has the most any building of the
    # kind has, and a building with fewer takes a template of its own count.
    if count >= LEVELS.get(kind, MAX_LEVELS):
        return "buildings/" + kind
    return "buildings/levels%d/%s" % (count, kind)


# World-space panels are drawn this many world units per canvas unit: large enough to take a
# finger from the opening view, which shows the whole station with its drift lanes.
WORLD_UI_SCALE = 0.04


def fix_node(top):
    # The repair request: a world-space panel holding one round button with a wrench, floating
    # clear above the building.
    return N("Fix", pos=(0, top + 0.3, 0), active=False, children=[
        N("Canvas", pos=(0, 3.0, 0), scale=WORLD_UI_SCALE, comps=[
            {"type": "Canvas", "renderMode": "world"},
            {"type": "RectTransform", "sizeDelta": [140, 140]},
            {"type": "SceneUiRotate"},
        ], children=[
            N("Btn", comps=[
                {"type": "RectTransform", "sizeDelta": [120, 120]},
                {"type": "Image", "sprite": "ButtonRed"},
                {"type": "Button"},
            ], children=[
                N("Icon", comps=[{"type": "RectTransform", "sizeDelta": [80, 80]},
                                 {"type": "Image", "sprite": "IconWrench", "raycastTarget": False}]),
            ]),
        ]),
    ])


def clean(obj):
    return obj


LONG_KINDS = {"Connector", "LongConnector", "PinkConnector", "RedHeadConnector", "TelescopicSpaceCapsule"}


def site(kind, lo, hi):
    # Where the building will stand, shown from the start: a pad with a lit rim and work lights.
    if kind in LONG_KINDS:
        length = (hi[0] - lo[0]) * 0.8
        cx = (hi[0] + lo[0]) / 2
        return N("Site", children=[
            box("Pad", "scaffold", (cx, -0.05, 0), (length, 0.1, 1.3)),
            box("RimA", "glow_cyan", (cx, 0.01, 0.62), (length, 0.03, 0.06)),
            box("RimB", "glow_cyan", (cx, 0.01, -0.62), (length, 0.03, 0.06)),
            sph("LampA", "light_yellow", (cx + length / 2, 0.08, 0), 0.09),
            sph("LampB", "light_yellow", (cx - length / 2, 0.08, 0), 0.09),
        ])
    radius = min(max(-lo[0], hi[0], -lo[2], hi[2]) * 0.55, 2.3)
    return N("Site", children=[
        cyl("Pad", "scaffold", (0, -0.05, 0), radius, 0.1),
        tor("Rim", "glow_cyan", (0, 0.01, 0), radius, 0.3),
        lights_ring("Lamps", 0.08, radius, 4, "light_yellow", 0.09),
    ])


def ring_lookup(name):
    return {"components": [{"type": "MeshRenderer", "mesh": "torus"}]}


def building(kind, count=None):
    design = KINDS[kind]()
    top = design["top"]
    levels = []
    count = count or LEVELS.get(kind, MAX_LEVELS)
    stages = len(design["stages"])
    for k in range(1, count + 1):
        # Fewer levels than stages: each level adds several, so the top level is always complete.
        shown = -(-stages * k // count) if count <= stages else min(k, stages)
        kids = [N("Stage%d" % s, template="buildings/parts/%s%d" % (kind, s)) for s in range(1, shown + 1)]
        kids.append(N("NewSpaceshipPos", pos=design["park"]))
        comps = None
        tag = None
        if kind == "Converter":
            kids += converter_points()
            kids.append(N("Canvas", pos=(3.1, 4.0, 0), active=False, scale=WORLD_UI_SCALE * 0.75, comps=[
                {"type": "Canvas", "renderMode": "world"}, {"type": "RectTransform", "sizeDelta": [160, 160]},
                {"type": "SceneUiRotate"}], children=[
                N("Btn", comps=[{"type": "RectTransform", "sizeDelta": [130, 130]},
                                {"type": "Image", "sprite": "ButtonGreen"}, {"type": "Button"}],
                  children=[N("Icon", comps=[{"type": "RectTransform", "sizeDelta": [84, 84]},
                                              {"type": "Image", "sprite": "IconCheck", "raycastTarget": False}])])]))
            # A column up past the ships' flight plane (14.5 above the buildings' base), so that a
            # piece carried toward "Entrance" enters it on the way; on the layer taps pass through,
            # so it takes no tap meant for the buildings behind it.
            comps = [{"type": "BoxCollider", "center": [0, 12.0, 0], "size": [4.0, 24.0, 4.0], "isTrigger": True},
                     {"type": "ConverterController", "resourceTemplate": "drift/ResourceBlock"}]
            tag = "Converter"
        layer = 2 if kind == "Converter" else None
        levels.append(N("Level%d" % k, active=False, children=kids, comps=comps, tag=tag, layer=layer))
    import geom
    lo, hi = geom.union(geom.node_boxes(N("All", children=[p for st in design["stages"] for p in st]), ring_lookup))
    BOUNDS[kind] = (lo, hi)
    centre = [(lo[i] + hi[i]) / 2 for i in range(3)]
    size = [hi[i] - lo[i] for i in range(3)]
    # The tap target: what the building draws (its pad while unbuilt); the box around the finished
    # building is its solid for the trigger step only.
    root = N(kind, children=[
        fix_node(top),
        N("Tip", pos=(0, top + 0.6, 0)),
        site(kind, lo, hi),
        *levels,
    ], comps=[{"type": "BuildingTapArea", "center": r3(centre), "size": r3(size)}])
    parts = {}
    for s, stage in enumerate(design["stages"], start=1):
        parts["buildings/parts/%s%d" % (kind, s)] = N("Stage%d" % s, children=stage)
    return root, parts


def pretty(node, indent=0):
    # Indented, with short objects and every list of plain values kept on one line.
    flat = json.dumps(node)
    simple = not (isinstance(node, (dict, list)) and any(isinstance(v, (dict, list)) and
                                                         any(isinstance(w, (dict, list)) for w in (v.values() if isinstance(v, dict) else v))
                                                         for v in (node.values() if isinstance(node, dict) else node)))
    if not isinstance(node, (dict, list)) or (simple and len(flat) + indent < 110):
        return flat
    pad = " " * (indent + 1)
    if isinstance(node, list):
        if all(not isinstance(v, (dict, list)) for v in node):
            return flat
        return "[\n" + ",\n".join(pad + pretty(v, indent + 1) for v in node) + "\n" + " " * indent + "]"
    return "{\n" + ",\n".join(pad + json.dumps(k) + ": " + pretty(v, indent + 1) for k, v in node.items()) + "\n" + " " * indent + "}"


def write(name, node):
    path = os.path.join(OUT, name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        if name.startswith("parts/rings/"):
            json.dump(node, f, separators=(",", ":"))
        else:
            f.write(pretty(node))
        f.write("\n")


def main():
    import ships
    import drift
    import world
    import stations
    import shutil
    for folder in ("buildings", "drift", "effects", "levels", "planets", "recycle", "ships", "skies", "parts"):
        shutil.rmtree(os.path.join(OUT, folder), ignore_errors=True)
    written = []
    for buildings in stations.load_levels(ROOT).values():
        for _, kind, max_level in buildings:
            LEVELS[kind] = max(LEVELS.get(kind, 0), max_level)
            COUNTS.setdefault(kind, set()).add(max_level)
    for kind in KIND_ORDER:
        root, parts = building(kind)
        write("buildings/" + kind, root)
        for name, p in parts.items():
            write(name, p)
        for count in sorted(COUNTS.get(kind, set()) - {LEVELS.get(kind)}):
            write(building_template(kind, count), building(kind, count)[0])
    for mod in (ships, drift, world, stations):
        for name, node in mod.templates(sys.modules[__name__]).items():
            write(name, node)
            written.append(name)
    for name, (ratio, mat) in RINGS.items():
        write(name, N("Ring", comps=[{"type": "MeshRenderer", "mesh": ring_mesh(ratio), "material": mat}]))
    with open(os.path.join(OUT, "materials.json"), "w") as f:
        json.dump(world.materials(), f, indent=1)
        f.write("\n")
    print("wrote", len(KIND_ORDER), "buildings and", len(written), "other templates")


if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    main()
