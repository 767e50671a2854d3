// Texture upload: filters and transfer per quality, the image freed, deletion releasing the name.
#include "base/settings.h"
#include "gfx/texture.h"
#include "tests/support/recording_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>

// Checks which filters textureFilter picks for each quality and mipmap request, then follows one
// texture from upload to deletion through the recorded GL calls. The second test reads names and
// arguments by position, so it clears the shared call list before each stretch it inspects.
TEST(Texture, FilterTable) {
    struct Case {
        int quality;
        bool mipmap;
        GLint min, mag;
        bool chain;
    };
    // A table laid out by hand.
    // clang-format off
    const Case cases[] = {
        {0, false, GL_NEAREST, GL_NEAREST, false},
        {0, true, GL_NEAREST, GL_NEAREST, false},
        {1, false, GL_LINEAR, GL_LINEAR, false},
        {1, true, GL_LINEAR, GL_LINEAR, false},
        {2, false, GL_LINEAR, GL_LINEAR, false},
        {2, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        const TextureFilter f = textureFilter(c.quality, c.mipmap);
        // The two values print side by side: a failure marked 21 is quality 2 with mipmaps
        // requested.
        EXPECT_EQ(f.minFilter, c.min) << c.quality << c.mipmap;
        EXPECT_EQ(f.magFilter, c.mag) << c.quality << c.mipmap;
        EXPECT_EQ(f.buildMipmaps, c.chain) << c.quality << c.mipmap;
    }
}

TEST(Texture, UploadAtShowQualityThenDelete) {
    clearGlCalls();
    // Both the image and its 32 zeroed bytes (4 x 2 pixels, 4 bytes each) are on the heap because
    // upload takes them over; image must not be used after that call.
    auto* image = new TextureImage{4, 2, GL_RGBA, new unsigned char[4 * 2 * 4]()};
    auto* texture = new Texture;
    EXPECT_EQ(texture->upload(image, true, showSettings.textureQuality),
              texture);  // the image is freed: ASan reports a leak otherwise
    const GLuint id = texture->id;
    // Mipmaps are requested, yet one plain glTexImage2D is expected. By the table above that needs
    // a showSettings.textureQuality below 2, and the GL_LINEAR checks below need it to be 1.
    EXPECT_EQ(callNames(),
              "glGenTextures glBindTexture glTexParameteri glTexParameteri glTexParameteri glTexParameteri "
              "glTexImage2D");
    const auto& c = glCalls();
    EXPECT_EQ(c[1].args, (std::vector<double>{GL_TEXTURE_2D, double(id)}));
    EXPECT_EQ(c[2].args, (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR}));
    EXPECT_EQ(c[3].args, (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR}));
    EXPECT_EQ(c[4].args, (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT}));
    EXPECT_EQ(c[5].args, (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT}));
    EXPECT_EQ(c[6].args, (std::vector<double>{GL_TEXTURE_2D, 0, GL_RGBA, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE}));

    clearGlCalls();
    texture->bind();
    EXPECT_EQ(glCalls()[0].args, (std::vector<double>{GL_TEXTURE_2D, double(id)}));
    // Finding the name before the delete gives the last check its meaning: its absence afterwards
    // then comes from the deletion.
    ASSERT_NE(std::find(liveTextureNames().begin(), liveTextureNames().end(), id), liveTextureNames().end());
    delete texture;
    EXPECT_EQ(std::find(liveTextureNames().begin(), liveTextureNames().end(), id), liveTextureNames().end());
}
