"""What a screen reader hears of the real window through a whole keyboard install and an update
run, with animations on and with reduced motion: the focus changes as they reach the accessibility
bus, and the page's live region as a screen reader reads it.

WebKitGTK 2.50 under Xvfb sends no text-changed event for the live region's new words (its focus
and children-changed events do come), so what the region says is read from the tree, where a
screen reader reads it too; the listener still records every event, for the evidence of a failure."""
import json
import os
import subprocess
import threading

from harness import PageTest, SCREENSHOTS, SYSTEM_PYTHON, wait_until

LISTENER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_listener.py")
MOTION = (("animations on", None), ("reduced motion", "false"))
STATUS = ("Preparing…", "Copying files…", "Finishing…", "The installer is still working…")
# The update's small window speaks the system's language: Uzbek on any system but a Russian one.
STATUS_UZ = ("Tayyorlanmoqda…", "Fayllar ko‘chirilmoqda…", "Yakunlanmoqda…", "O‘rnatuvchi hali ishlamoqda…")


class Listener:
    """The accessibility events of one process, gathered as they come."""

    def __init__(self, desktop, pid):
        self.events = []
        self.ready = threading.Event()
        self.process = subprocess.Popen([SYSTEM_PYTHON, LISTENER, str(pid)], env=desktop.env,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        text=True)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            event = json.loads(line)
            if event.get("ready"):
                self.ready.set()
            else:
                self.events.append(event)

    def stop(self):
        self.process.terminate()
        self.process.wait(10)

    def focused(self, role, name):
        return any(event["type"].endswith("focused") and event["role"] == role
                   and event["name"] == name for event in list(self.events))

    def summary(self):
        return json.dumps(self.events[-12:], ensure_ascii=False)


class HeardTest(PageTest):
    def motion(self, animations):
        """Reduced motion as the desktop sets it: GTK's animations off, which the web view reads
        as the page's prefers-reduced-motion."""
        settings = os.path.join(self.home.config, "gtk-3.0")
        os.makedirs(settings, exist_ok=True)
        with open(os.path.join(settings, "settings.ini"), "w") as ini:
            ini.write("[Settings]\n" + (f"gtk-enable-animations={animations}\n" if animations else ""))

    def listen(self, setup):
        self.assertIsNotNone(wait_until(setup.created_window, 30), "no window")
        listener = Listener(self.desktop, setup.process.pid)
        self.addCleanup(listener.stop)
        self.assertTrue(listener.ready.wait(30), "the listener never registered")
        return listener

    def wait_region(self, setup, what, test, timeout=60):
        """Waits until the page's live region (a status bar to AT-SPI) holds words `test` accepts."""
        def region(screen):
            return any(node["role"] == "status bar" and test(node.get("text") or node["name"])
                       for node in screen.nodes())
        return self.wait_for(setup, what, region, timeout)

    def wait_heard(self, listener, what, condition, timeout=60):
        if not wait_until(condition, timeout):
            kept = os.path.join(SCREENSHOTS, f"{type(self).__name__}-{self.id().rsplit('.', 1)[-1]}-events.json")
            with open(kept, "w") as out:
                json.dump(listener.events, out, ensure_ascii=False, indent=1)
            self.fail(f"never heard {what}: {listener.summary()} (every event: {kept})")

    def test_a_keyboard_install_is_heard(self):
        for motion, animations in MOTION:
            with self.subTest(motion):
                self.fresh_home()
                self.motion(animations)
                hold = self.hold_run()
                setup = self.start_page(env=hold.env())
                listener = self.listen(setup)
                with self.step(f"{motion}: the form in English, by the keyboard"):
                    setup.wait_visible()
                    setup.key("Escape")
                    self.wait_for_button(setup, "O‘rnatish")
                    self.tab_to(setup, "O‘zbekcha")
                    setup.key("Right", "Right")
                    self.wait_for_button(setup, "Install")
                with self.step(f"{motion}: Install pressed: the new screen and a status heard"):
                    self.tab_to(setup, "Install")
                    setup.key("Return")
                    hold.wait_reached()
                    self.wait_heard(listener, "the focus on the tour's heading",
                                    lambda: listener.focused("heading", "A tour of the launcher"))
                    self.wait_region(setup, "the run's status in the live region",
                                     lambda text: text.startswith(STATUS))
                    hold.release()
                with self.step(f"{motion}: the outcome heard"):
                    self.wait_for_button(setup, "Open the launcher", timeout=60)
                    setup.key("Escape")
                    self.wait_heard(listener, "the focus on the outcome's heading",
                                    lambda: listener.focused("heading", "NyxolLauncher is installed"))
                    self.assertEqual(setup.wait(30), 0)

    def test_an_update_run_is_heard(self):
        for motion, animations in MOTION:
            with self.subTest(motion):
                self.fresh_home()
                self.motion(animations)
                self.install_earlier()
                hold = self.hold_run()
                # An update that fails keeps its window, and its outcome stays to be read.
                setup = self.start_page("/UPDATE", failing=True, env=hold.env())
                self.listen(setup)
                with self.step(f"{motion}: the update's status heard"):
                    hold.wait_reached()
                    self.wait_region(setup, "the run's status in the live region",
                                     lambda text: text.startswith(STATUS_UZ))
                    hold.release()
                with self.step(f"{motion}: the outcome heard"):
                    self.wait_region(setup, "the outcome in the live region",
                                     lambda text: text.startswith("Yangilab bo‘lmadi."))
