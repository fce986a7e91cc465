"""The pygame peer of bench_stage: the same work done with pygame's LayeredDirty group.

- move_all/N: N colour-keyed 32 x 32 discs on a 1024 x 768 surface over a patterned
  background, each moved one pixel a frame and drawn with dirty rectangles, which then go to
  the display; frames per second.
- pixel_hit/1 and /0: Mask.overlap of two 200 x 100 masks with a 150 x 80 overlap whose only
  common pixel is the last one, or that have none; microseconds a call.
- check_hits/N: spritecollide(..., collide_mask) of one sprite among N that stand where
  bench_stage's CheckHits puts them, with their masks made beforehand; microseconds a call, and
  the number of hits (check_hits/N/hits).

Times are CPU time (time.process_time), the median of several repeats.

Runs on the dummy video driver; prints one JSON object. Run it with the system's Python,
which has Debian's python3-pygame: /usr/bin/python3 bench/peer_stage_pygame.py
"""

import json
import os
import random
import statistics
import sys
import time
import timeit

os.environ.setdefault("SDL_VIDEODRIVER", "dummy")
os.environ.setdefault("PYGAME_HIDE_SUPPORT_PROMPT", "1")

import pygame  # noqa: E402

WIDTH, HEIGHT, SIZE = 1024, 768, 32
COLOURS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (255, 0, 255), (0, 255, 255)]


def background():
    surface = pygame.Surface((WIDTH, HEIGHT))
    pixels = pygame.PixelArray(surface)
    for y in range(HEIGHT):
        for x in range(WIDTH):
            v = ((x * 7) ^ (y * 13)) & 0x7F7F7F
            pixels[x, y] = v
    del pixels
    return surface.convert()


def disc(colour):
    """The disc of bench_stage: the pixels nearer to the centre than 16, on black."""
    image = pygame.Surface((SIZE, SIZE))
    image.fill((0, 0, 0))
    centre = SIZE // 2
    for y in range(SIZE):
        for x in range(SIZE):
            if (x - centre) ** 2 + (y - centre) ** 2 < centre * centre:
                image.set_at((x, y), colour)
    image.set_colorkey((0, 0, 0))
    return image.convert()


def per_call_us(timer, number):
    """CPU microseconds a call: the median of five repeats."""
    return statistics.median(timer.repeat(number=number, repeat=5)) / number * 1e6


class Disc(pygame.sprite.DirtySprite):
    def __init__(self, image, x, y, layer):
        super().__init__()
        self.image = image
        self.rect = image.get_rect(topleft=(x, y))
        self._layer = layer
        self.dirty = 1

    def step(self):
        x = self.rect.x + 1
        self.rect.x = 0 if x > WIDTH - SIZE else x
        self.dirty = 1


def move_all(count, seconds):
    screen = pygame.display.set_mode((WIDTH, HEIGHT))
    back = background()
    images = [disc(c) for c in COLOURS]
    rng = random.Random(5)
    group = pygame.sprite.LayeredDirty()
    sprites = []
    for _ in range(count):
        s = Disc(images[rng.randrange(len(images))], rng.randint(0, WIDTH - SIZE),
                 rng.randint(0, HEIGHT - SIZE), rng.randint(0, 9))
        group.add(s)
        sprites.append(s)
    group.clear(screen, back)
    screen.blit(back, (0, 0))
    pygame.display.flip()
    frames = 0
    start = time.process_time()
    while True:
        for s in sprites:
            s.step()
        pygame.display.update(group.draw(screen))
        frames += 1
        elapsed = time.process_time() - start
        if elapsed >= seconds and frames >= 20:
            return frames / elapsed


def pixel_hit(hit):
    a = pygame.mask.Mask((200, 100), fill=True)
    b = pygame.mask.Mask((200, 100))
    if hit:
        b.set_at((149, 79), 1)
    if (a.overlap(b, (50, 20)) is not None) != hit:
        raise SystemExit("pixel_hit: wrong answer")
    timer = timeit.Timer("overlap(b, offset)", timer=time.process_time,
                         globals={"overlap": a.overlap, "b": b, "offset": (50, 20)})
    return per_call_us(timer, 200000)


def check_hits(count):
    images = [disc(c) for c in COLOURS]
    masks = [pygame.mask.from_surface(image) for image in images]

    def sprite(image, mask, x, y):
        s = pygame.sprite.Sprite()
        s.image, s.mask = image, mask
        s.rect = image.get_rect(topleft=(x, y))
        return s

    group = pygame.sprite.Group()
    for i in range(count - 1):
        group.add(sprite(images[i % 6], masks[i % 6], i * 7919 % (WIDTH - SIZE),
                         i * 6271 % (HEIGHT - SIZE)))
    probe = sprite(images[0], masks[0], WIDTH // 2 - 16, HEIGHT // 2 - 16)
    collide = pygame.sprite.collide_mask
    hits = len(pygame.sprite.spritecollide(probe, group, False, collide))
    timer = timeit.Timer("spritecollide(probe, group, False, collide)", timer=time.process_time,
                         globals={"spritecollide": pygame.sprite.spritecollide, "probe": probe,
                                  "group": group, "collide": collide})
    return per_call_us(timer, 200), hits


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 2.0
    pygame.display.init()
    results = {
        "move_all/100": move_all(100, seconds),
        "move_all/1000": move_all(1000, seconds),
        "pixel_hit/1": pixel_hit(True),
        "pixel_hit/0": pixel_hit(False),
    }
    # After move_all, which sets the display mode that converting surfaces needs.
    results["check_hits/1000"], results["check_hits/1000/hits"] = check_hits(1000)
    print(json.dumps(results))


if __name__ == "__main__":
    main()
