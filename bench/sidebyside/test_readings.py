"""The runner's readings of other tools' output: the linker's map, the frame bench's lines, and
the alternation of rounds."""
import unittest

import composition
import frames
import sizes
from rounds import alternate, paired_figure, rotate

LINK_MAP = """\
Discarded input sections

 .text._ZN5nyxol4json5parseE
                0x0000000000000000      0x400 host/base/libnyxol_base.a(json.cpp.o)

Memory Configuration

Linker script and memory map

LOAD /usr/lib/gcc/x86_64-linux-gnu/12/../../../x86_64-linux-gnu/Scrt1.o
.text           0x0000000000004020     0x2000
 .text          0x0000000000004020       0x26 /usr/lib/x86_64-linux-gnu/Scrt1.o
 *fill*         0x0000000000004046        0xa 
 .text          0x0000000000004050      0x100 host/base/libnyxol_base.a(json.cpp.o)
                0x0000000000004050                nyxol::json::parse(std::string_view)
 .text._ZN5nyxol5shell10PageServer5serveESt17basic_string_viewIcSt11char_traitsIcEE
                0x0000000000004150       0x80 host/shell/libnyxol_page_server.a(page_server.cpp.o)
 .text          0x00000000000041d0       0x40 host/core/libnyxol_core.a(facts.cpp.o)
.rodata         0x0000000000006000   0x360000
 .rodata        0x0000000000006000   0x35f7c0 host/assets/payload/libnyxol_payload_blob.a(nyxol_embedded_payload.cpp.o)
 .rodata        0x0000000000365800      0x20 CMakeFiles/nyxol_setup.dir/main.cpp.o
.bss            0x0000000000400000      0x800
 .bss           0x0000000000400000      0x800 host/core/libnyxol_core.a(facts.cpp.o)
.debug_info     0x0000000000000000    0x90000
 .debug_info    0x0000000000000000    0x90000 host/base/libnyxol_base.a(json.cpp.o)
"""


class LinkMapTest(unittest.TestCase):
    def test_stored_bytes_are_summed_by_part(self):
        self.assertEqual(sizes.split_link_map(LINK_MAP), {
            "runtime": 0x26,
            "JSON": 0x100,        # the discarded copy and its debug information do not count
            "shell": 0x80,        # named on a line of its own, its numbers on the next
            "core": 0x40,         # its uninitialized data takes no room in the file
            "payload": 0x35f7c0,
            "app": 0x20,
        })


class SourceMapTest(unittest.TestCase):
    def test_generated_bytes_go_to_the_package_or_page_folder_they_came_from(self):
        # Line 1: "AAAA" maps column 0 to source 0; "KCAA" moves 5 columns on and to source 1.
        # Line 2: "AAAA" keeps source 1; "UDAA" moves 10 on and back to source 0 (-1 is "D").
        source_map = {
            "sources": ["../node_modules/.pnpm/react-dom@19/node_modules/react-dom/cjs/x.js",
                        "../src/setup/tour/Tour.tsx"],
            "mappings": "AAAA,KCAA;AAAA,UDAA",
        }
        script = "abcdefghijklmnop\n0123456789XYZ"
        self.assertEqual(composition.attribute(script, source_map),
                         {"react-dom": 5 + 3, "page: setup/tour": 11 + 10})


class FrameLinesTest(unittest.TestCase):
    def test_each_piece_with_its_percentiles_and_long_tasks(self):
        output = (
            "load average 3.2 on 2 cores\n"
            "intro       frames  262  mean 17.2 ms  p95 18.4 ms  worst 61.0 ms  tasks over 50 ms 1 (longest 61 ms)\n"
            "background  frames  360  mean 16.7 ms  p50 16.6 ms  p95 17.0 ms  worst 20.1 ms  tasks over 50 ms 0\n")
        self.assertEqual(frames.parse(output), {
            "intro": {"mean": 17.2, "p95": 18.4, "worst": 61.0, "long_tasks": 1},
            "background": {"mean": 16.7, "p50": 16.6, "p95": 17.0, "worst": 20.1, "long_tasks": 0},
        })


class AlternationTest(unittest.TestCase):
    def test_sides_take_turns_going_first_and_the_warm_up_is_not_kept(self):
        order = []

        def side(name, values):
            readings = iter(values)

            def measure():
                order.append(name)
                return next(readings)
            return measure

        pairs = alternate(3, side("setup", [0, 60, 90, 200]), side("reference", [0, 20, 60, 50]))
        self.assertEqual(order, ["setup", "reference",  # warm-up
                                 "setup", "reference", "reference", "setup", "setup", "reference"])
        self.assertEqual(pairs, [(60, 20), (90, 60), (200, 50)])
        setup, reference, ratio = paired_figure(pairs, lambda value: value)
        self.assertEqual((setup.median, reference.median), (90, 50))
        # Each round's own ratio, not the ratio of the medians (1.8).
        self.assertEqual((ratio.median, ratio.low, ratio.high), (3, 1.5, 4))

    def test_three_sides_each_go_first_in_turn_and_readings_keep_the_sides_order(self):
        order = []

        def side(name):
            def measure():
                order.append(name)
                return f"{name}{len(order)}"
            return measure

        rounds = rotate(3, [side("a"), side("b"), side("c")], warm_up=False)
        self.assertEqual(order, ["a", "b", "c", "b", "c", "a", "c", "a", "b"])
        self.assertEqual(rounds, [("a1", "b2", "c3"), ("a6", "b4", "c5"), ("a8", "b9", "c7")])


if __name__ == "__main__":
    unittest.main()
