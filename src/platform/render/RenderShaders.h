#pragma once

// GLSL ES 3.00 sources of the scene renderer (also valid WebGL 2).
namespace dy::shaders {

// Meshes: per-vertex position/normal/uv, per-instance model matrix, normal matrix, colour and
// emission.
inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec3 iEmission;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec3 vObject;
flat out vec4 vColor;
flat out vec3 vEmission;
void main() {
  vColor = iColor;
  vEmission = iEmission;
  vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
  vUv = aUv;
  vObject = aPosition;
  gl_Position = uViewProj * world;
}
)";

// Built in variants: the lines below the version name which (MESH_KIND 0 lit, 1 unlit, 2 planet;
// MESH_RIM an atmosphere glow; MESH_TEXTURE a main texture; MESH_SPECULAR a glossy highlight), so
// that a pixel pays only for what its material has. A variant without a term computes exactly what
// the full shader would with that term's uniforms at zero.
inline constexpr const char* kMeshFragment = R"(
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vObject;
flat in vec4 vColor;
flat in vec3 vEmission;
uniform float uSmoothness;
uniform int uOpaque;
uniform sampler2D uTexture;
uniform vec4 uSecondary;
uniform float uBandFrequency;
uniform vec3 uRimColor;
uniform float uRimPower;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
out vec4 fragColor;
void main() {
  vec4 base = vColor;
#if MESH_TEXTURE
  base *= texture(uTexture, vUv);
#endif
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
#if MESH_KIND != 1 || MESH_RIM
  vec3 v = normalize(uCameraPos - vWorld);
#endif
#if MESH_KIND == 2
  float wobble = sin(vObject.x * 5.0 + vObject.z * 3.0) * 0.35;
  float band = 0.5 + 0.5 * sin((vObject.y + wobble * 0.1) * uBandFrequency * 6.2831853);
  base.rgb = mix(base.rgb, uSecondary.rgb, band * uSecondary.a);
#endif
  vec3 rgb;
#if MESH_KIND == 1
  rgb = base.rgb + vEmission;
#else
  vec3 l = -uLightDir;
  float diffuse = max(dot(n, l), 0.0);
  rgb = base.rgb * (uAmbient + uLightColor * diffuse) + vEmission;
#if MESH_SPECULAR
  vec3 h = normalize(l + v);
  float specular = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, uSmoothness)) * uSmoothness * 0.6;
  rgb += uLightColor * specular * step(0.0001, diffuse);
#endif
#endif
#if MESH_RIM
  rgb += uRimColor * pow(1.0 - max(dot(n, v), 0.0), uRimPower);
#endif
  fragColor = vec4(rgb, uOpaque == 1 ? 1.0 : base.a);
}
)";

// A full-screen triangle; the fragment finds its view direction through the inverse view-projection.
inline constexpr const char* kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uStarDensity;
uniform float uStarBrightness;
out vec4 fragColor;
float Hash(vec3 p) {
  p = fract(p * 0.3183099 + vec3(0.1, 0.7, 0.3));
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
void main() {
  vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPos);
  float y = dir.y;
  vec3 rgb = y >= 0.0 ? mix(uHorizon, uTop, pow(y, 0.6)) : mix(uHorizon, uBottom, pow(-y, 0.6));
  if (uStarDensity > 0.0) {
    vec3 cell = floor(dir * 90.0);
    float h = Hash(cell);
    if (h > 1.0 - uStarDensity * 0.15) {
      vec3 centre = (cell + 0.5 + (vec3(Hash(cell + 3.1), Hash(cell + 7.7), Hash(cell + 1.3)) - 0.5) * 0.6) / 90.0;
      float d = length(dir - normalize(centre)) * 90.0;
      float twinkle = 0.6 + 0.4 * Hash(cell + 11.0);
      rgb += vec3(smoothstep(0.35, 0.0, d) * uStarBrightness * twinkle);
    }
  }
  fragColor = vec4(rgb, 1.0);
}
)";

// A picture of the framebuffer's size put back pixel for pixel (the kept sky), over the sky's
// full-screen triangle.
inline constexpr const char* kPictureFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() {
  fragColor = texelFetch(uPicture, ivec2(gl_FragCoord.xy), 0);
}
)";

// Particles: a unit quad per instance, turned to the camera.
inline constexpr const char* kSpriteVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec3 world = iPositionSize.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * (iPositionSize.w * 0.5);
  vCorner = aCorner;
  vColor = iColor;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

inline constexpr const char* kSpriteFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
uniform vec4 uTint;
out vec4 fragColor;
void main() {
  float d = length(vCorner);
  float a = smoothstep(1.0, 0.2, d);
  if (a <= 0.0) discard;
  vec4 c = vColor * uTint;
  fragColor = vec4(c.rgb, c.a * a);
}
)";

// Lines: coloured triangles built on the CPU.
inline constexpr const char* kColorVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kColorFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
uniform vec4 uTint;
out vec4 fragColor;
void main() { fragColor = vColor * uTint; }
)";

}  // namespace dy::shaders
