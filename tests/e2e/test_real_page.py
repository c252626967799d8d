"""The shipped executable with the real page: it shows itself once painted, and closes."""
import unittest

from harness import REAL_SETUP, DesktopTest


class RealPageTest(DesktopTest):
    def test_real_page_shows_the_window_and_closes_with_zero(self):
        setup = self.start(executable=REAL_SETUP)
        window = setup.wait_visible()
        self.assertIsNotNone(window)
        geometry = setup.geometry(window)
        self.assertEqual((geometry["WIDTH"], geometry["HEIGHT"]), (1040, 660))
        self.screenshot("real-page")
        setup.close_with_keyboard(window)
        self.assertEqual(setup.wait(15), 0)


if __name__ == "__main__":
    unittest.main()
