"""Rough world boxes of template trees, to size colliders and lay out stations."""
import math

BASE = {"box": (0.5, 0.5, 0.5), "sphere": (0.5, 0.5, 0.5), "cylinder": (0.5, 1, 0.5), "cone": (0.5, 0.5, 0.5),
        "torus": (0.5, 0.075, 0.5), "capsule": (0.5, 1, 0.5), "plane": (5, 0, 5)}


def mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def rot_matrix(euler):
    # Roll (z), then pitch (x), then yaw (y): R = Ry * Rx * Rz.
    x, y, z = (math.radians(v) for v in euler)
    rx = [[1, 0, 0], [0, math.cos(x), -math.sin(x)], [0, math.sin(x), math.cos(x)]]
    ry = [[math.cos(y), 0, math.sin(y)], [0, 1, 0], [-math.sin(y), 0, math.cos(y)]]
    rz = [[math.cos(z), -math.sin(z), 0], [math.sin(z), math.cos(z), 0], [0, 0, 1]]
    return mat_mul(ry, mat_mul(rx, rz))


def apply(m, v):
    return [sum(m[i][k] * v[k] for k in range(3)) for i in range(3)]


def node_boxes(node, lookup, m=None, t=(0, 0, 0), out=None):
    """Collects (min, max) of every mesh in the tree; `lookup(name)` resolves "template" nodes."""
    if out is None:
        out = []
    if m is None:
        m = [[1, 0, 0], [0, 1, 0], [0, 0, 1]]
    if "template" in node:
        base = dict(lookup(node["template"]))
        for k in ("position", "rotation", "scale"):
            if k in node:
                base[k] = node[k]
        base["children"] = base.get("children", []) + node.get("children", [])
        node = base
    pos = node.get("position", [0, 0, 0])
    rot = node.get("rotation", [0, 0, 0])
    sc = node.get("scale", 1)
    if isinstance(sc, (int, float)):
        sc = [sc, sc, sc]
    p = apply(m, pos)
    t2 = [t[i] + p[i] for i in range(3)]
    r = rot_matrix(rot)
    s = [[sc[0], 0, 0], [0, sc[1], 0], [0, 0, sc[2]]]
    m2 = mat_mul(m, mat_mul(r, s))
    for c in node.get("components", []):
        if c.get("type") == "MeshRenderer" and isinstance(c.get("mesh"), str):
            e = BASE[c["mesh"]]
            ext = [sum(abs(m2[i][k]) * e[k] for k in range(3)) for i in range(3)]
            out.append(([t2[i] - ext[i] for i in range(3)], [t2[i] + ext[i] for i in range(3)]))
    for ch in node.get("children", []):
        node_boxes(ch, lookup, m2, t2, out)
    return out


def union(boxes):
    lo = [min(b[0][i] for b in boxes) for i in range(3)]
    hi = [max(b[1][i] for b in boxes) for i in range(3)]
    return lo, hi
