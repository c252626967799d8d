"""Page weight: the page's script and style sheet as the executable carries them (Brotli at the
embedding's quality, by the build's own compressor), beside the libraries the page is built on,
bundled alone with the same settings and weighed the same way."""
import glob
import os
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


# The compressor the build embeds the page with (tools/brotli-encoder), from the Linux build.
ENCODER = os.path.join(ROOT, "build", "linux", "tools", "brotli-encoder")


def brotli_size(path):
    return len(subprocess.run([ENCODER, "--quality=11", "--stdout", "--force", path],
                              check=True, capture_output=True).stdout)


def total(paths):
    return sum(brotli_size(path) for path in paths)


def page_weight(page_dist):
    assets = os.path.join(page_dist, "assets")
    return {"script": total(glob.glob(os.path.join(assets, "*.js"))),
            "style": total(glob.glob(os.path.join(assets, "*.css")))}


def libraries_weight(out_dir):
    """Bundles bench/reference/libraries with the page's vite and weighs its script."""
    config = os.path.join(ROOT, "bench", "reference", "libraries", "vite.config.mjs")
    subprocess.run(["npx", "vite", "build", "--config", config], cwd=os.path.join(ROOT, "page"),
                   env=dict(os.environ, BENCH_OUT=out_dir), check=True,
                   stdout=subprocess.DEVNULL)
    return total(glob.glob(os.path.join(out_dir, "*.js")))


def page_source_map_build(out_dir):
    """The page's production build again, with source maps, into `out_dir`; returns its scripts
    (the entry and those it loads later)."""
    subprocess.run(["npx", "vite", "build", "--sourcemap", "--outDir", out_dir, "--emptyOutDir",
                    "--logLevel", "error"], cwd=os.path.join(ROOT, "page"), check=True,
                   stdout=subprocess.DEVNULL)
    return sorted(glob.glob(os.path.join(out_dir, "assets", "*.js")))
