// A GL texture name with its one upload; filtering follows the quality level it is given.
#pragma once

#include <GL/gl.h>

struct TextureImage {
    int width;
    int height;
    GLenum format;
    unsigned char* pixels;  // heap buffer (new[]); upload frees it
};

class Texture {
public:
    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Takes ownership of image (allocated with new) and its pixels, and frees both. quality: 0
    // nearest, 1 linear, 2 mipmapped where mipmap asks for it (textureFilter).
    Texture* upload(TextureImage* image, bool mipmap, int quality);
    void bind() const;

    GLuint id = 0;
};

// The upload's choice for a quality level: filters and whether a mipmap chain is built.
struct TextureFilter {
    GLint minFilter;
    GLint magFilter;
    bool buildMipmaps;
};
TextureFilter textureFilter(int quality, bool mipmap);
