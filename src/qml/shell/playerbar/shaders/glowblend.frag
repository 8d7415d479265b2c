#version 440
// The glow over the bar: additive (plus-lighter) in the dark scheme, since a
// premultiplied colour with alpha 0 adds under source-over; plain
// source-over in the light one.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float additive;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 colour = texture(source, qt_TexCoord0) * qt_Opacity;
    fragColor = additive > 0.5 ? vec4(colour.rgb, 0.0) : colour;
}
