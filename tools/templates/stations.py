"""Station models: each level's buildings laid out as arms around a hub."""
import json
import math
import os

KIND_NAMES = ["Connector", "Converter", "CrossConnector", "EggBuilding", "LongConnector", "PinkConnector",
              "RedHeadConnector", "Ring", "RoundBox", "Satellite", "SolarEnergy", "Spring", "Tarmac",
              "SolarSatellite", "TelescopicSpaceCapsule", "SpaceStationCore", "MissileTurret", "LaserTurret"]
# Long pieces that lie along their own x axis; laid radially they join the hub to the modules.
LINKS = {"Connector", "LongConnector", "PinkConnector", "RedHeadConnector", "TelescopicSpaceCapsule"}
# The station hangs below the flight height of the ships and the drift (y = 0), so ships pass over
# every building and hover down to the repair requests.
STATION_Y = -6.5
GAP = 0.25


def kind_of(entry):
    v = entry["buildName"]
    return KIND_NAMES[v] if isinstance(v, int) else v


def load_levels(root):
    levels = {}
    for n in range(1, 6):
        path = os.path.join(root, "assets", "data", "Level%d.json" % n)
        if os.path.exists(path):
            with open(path) as f:
                data = json.load(f)
            levels[n] = [(b["id"], kind_of(b), b["maxLevel"]) for b in data["levelBuildData"]]
    return levels


def radial_half(g, kind, yaw_offset=0.0):
    lo, hi = g.BOUNDS[kind]
    if kind in LINKS:
        return max(-lo[0], hi[0])
    return max(-lo[0], hi[0], -lo[2], hi[2]) * 0.92


def direction_for(angle):
    # The side a ship fetches a new level from: the one facing away from the hub.
    ox, oz = math.cos(angle), math.sin(angle)
    options = [(ox, 0), (-ox, 1), (-oz, 2), (oz, 3)]  # Left +x, Right -x, Top -z, Down +z
    return max(options)[1]


def footprint(g, kind, angle, r, h):
    # Circles on the x-z plane that the building covers: one for a module, a row for a link.
    if kind in LINKS:
        return [((math.cos(angle) * (r + d), math.sin(angle) * (r + d)), 1.15) for d in (-h + 1.0, 0.0, h - 1.0)]
    lo, hi = g.BOUNDS[kind]
    radius = min(max(-lo[0], hi[0], -lo[2], hi[2]), 2.8) * 0.9
    return [((math.cos(angle) * r, math.sin(angle) * r), radius)]


def overlaps(a, b):
    (ax, az), ar = a
    (bx, bz), br = b
    return math.hypot(ax - bx, az - bz) < ar + br


def arm_angle(a, arms, level):
    # Arms fan out toward and away from the camera's first view (along z), so that a tall portrait
    # screen holds the station: its depth is foreshortened, its width is not.
    far = (arms + 1) // 2
    near = arms - far
    fan, i, count = (90, a, far) if a < far else (270, a - far, near)
    spread = {1: 0, 2: 28, 3: 40}[count] * (1.0 if fan == 90 else 0.7)
    step = 0 if count == 1 else 2 * spread / (count - 1)
    tilt = 8 if level % 2 else -8  # levels differ a little in how the arms lie
    return math.radians(fan - spread + step * i + tilt)


def layout(g, buildings, level):
    hub_index = next((i for i, b in enumerate(buildings) if b[1] == "SpaceStationCore"), 0)
    hub = buildings[hub_index]
    rest = [b for i, b in enumerate(buildings) if i != hub_index]
    arms = 4 if len(rest) <= 9 else (5 if len(rest) <= 11 else 6)
    per_arm = [[] for _ in range(arms)]
    for i, b in enumerate(rest):
        per_arm[i % arms].append(b)
    placed = [(hub, (0, 0), 0.0, 0, 0.0)]
    lo, hi = g.BOUNDS[hub[1]]
    hub_r = max(-lo[0], hi[0], -lo[2], hi[2])
    taken = [(-1, ((0.0, 0.0), hub_r * 0.8))]
    for a, arm in enumerate(per_arm):
        angle = arm_angle(a, arms, level)
        # Alternate links and modules along the arm where the arm has both.
        links = [b for b in arm if b[1] in LINKS]
        mods = [b for b in arm if b[1] not in LINKS]
        order = []
        want_link = True
        while links or mods:
            src = links if (want_link and links) or not mods else mods
            order.append(src.pop(0))
            want_link = not want_link
        r = hub_r + GAP
        previous = 0.0
        for b in order:
            h = radial_half(g, b[1])
            r += h
            # Slide out along the arm until the building clears its neighbours on other arms.
            while any(overlaps(c, o) for c in footprint(g, b[1], angle, r, h) for arm_of, o in taken if arm_of != a):
                r += 0.4
            taken.extend((a, c) for c in footprint(g, b[1], angle, r, h))
            placed.append((b, (math.cos(angle) * r, math.sin(angle) * r), angle, direction_for(angle), r - previous))
            previous = r
            r += h + GAP
    return placed


# The layer taps on the 3-D scene pass through.
IGNORE_TAP_LAYER = 2


def on_layer(node, layer):
    node["layer"] = layer
    for child in node.get("children", []):
        on_layer(child, layer)
    return node


def strut_template(g):
    # The station's frame toward the hub, one unit long along -x; each building stretches it to
    # reach the building before it. It stands before the building does: what the arm hangs on.
    # Taps pass through it: where the arms meet over the hub, the hub takes them.
    return on_layer(g.N("Strut", children=[
        g.cyl("Beam", "scaffold", (-0.5, 0.9, 0), 0.16, 1.0, axis="x"),
        g.cyl("RailA", "scaffold", (-0.5, 0.55, 0.32), 0.05, 1.0, axis="x"),
        g.cyl("RailB", "scaffold", (-0.5, 0.55, -0.32), 0.05, 1.0, axis="x"),
    ]), IGNORE_TAP_LAYER)


def strut(g, length):
    return g.N("Strut", template="parts/Strut", scale=[round(length, 3), 1, 1], layer=IGNORE_TAP_LAYER)


def station(g, level, buildings):
    kids = []
    for (bid, kind, count), (x, z), angle, direction, reach in layout(g, buildings, level):
        yaw = -math.degrees(angle)
        kids.append(g.N(bid, template=g.building_template(kind, count), pos=(x, STATION_Y, z), rot=(0, yaw, 0),
                        comps=[{"type": "BuildController", "id": bid, "direction": ["Left", "Right", "Top", "Down"][direction]}],
                        children=[strut(g, reach)] if reach > 0 else None))
    return g.N("Level%d" % level, children=kids)


def templates(g):
    out = {"parts/Strut": strut_template(g)}
    for n, buildings in load_levels(g.ROOT).items():
        out["levels/Level%d" % n] = station(g, n, buildings)
    return out
