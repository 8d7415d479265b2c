#version 440
// The marquee's edge fade: stops (0, 0.18 l, 1 - 0.18 t, 1) with alphas
// (1 - l, 1, 1, 1 - t); mirrored for right-to-left text.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float leading;
    float trailing;
    float mirrored;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    float x = mirrored > 0.5 ? 1.0 - qt_TexCoord0.x : qt_TexCoord0.x;
    float first = 0.18 * leading;
    float last = 1.0 - 0.18 * trailing;
    float alpha = 1.0;
    if (x < first)
        alpha = mix(1.0 - leading, 1.0, x / first);
    else if (x > last)
        alpha = mix(1.0, 1.0 - trailing, (x - last) / (1.0 - last));
    fragColor = texture(source, qt_TexCoord0) * alpha * qt_Opacity;
}
