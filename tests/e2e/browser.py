"""Headless Chromium driven through its DevTools protocol over a pipe (--remote-debugging-pipe),
with nothing but the standard library: pages opened at a fixed size, scripts evaluated in them,
mouse and key events sent to them, and the canvas read back as RGB bytes."""
import base64
import fcntl
import json
import os
import select
import shutil
import subprocess
import tempfile
import time


def chromium():
    """The browser's program, or None when it is not installed."""
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


class BrowserError(Exception):
    pass


class Browser:
    """One browser for a whole test script; each page is a target of its own."""

    def __init__(self, timeout=30.0):
        self.timeout = timeout
        # A private folder for the browser's profile, its home and its temporary files.
        self.profile = tempfile.mkdtemp(prefix="necview-browser-")
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()

        def descriptors():
            # The browser reads commands on descriptor 3 and writes answers on 4.
            commands = fcntl.fcntl(to_browser_read, fcntl.F_DUPFD, 10)
            answers = fcntl.fcntl(from_browser_write, fcntl.F_DUPFD, 10)
            os.dup2(commands, 3)
            os.dup2(answers, 4)

        self.process = subprocess.Popen(
            [chromium(), "--headless=new", "--no-sandbox", "--disable-gpu",
             "--remote-debugging-pipe", "--user-data-dir=" + self.profile, "--no-first-run",
             "--no-default-browser-check", "--disable-extensions", "--disable-sync",
             "--disable-background-networking", "--disable-component-update",
             "--hide-scrollbars", "--mute-audio", "--force-device-scale-factor=1",
             "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            pass_fds=(3, 4), preexec_fn=descriptors, env={**os.environ, "HOME": self.profile, "TMPDIR": self.profile,
                 "XDG_CONFIG_HOME": self.profile, "XDG_CACHE_HOME": self.profile})
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._next_id = 0
        self._buffer = b""

    def close(self):
        try:
            self.command("Browser.close")
        except (BrowserError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _read_message(self, deadline):
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise BrowserError("the browser did not answer in time")
            ready, _, _ = select.select([self._from_browser], [], [], left)
            if not ready:
                continue
            chunk = os.read(self._from_browser, 1 << 20)
            if not chunk:
                raise BrowserError("the browser ended")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def command(self, method, params=None, session=None):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + self.timeout
        while True:
            answer = self._read_message(deadline)
            if answer.get("id") == self._next_id:
                if "error" in answer:
                    raise BrowserError(f"{method}: {answer['error']}")
                return answer.get("result", {})

    def open(self, url, width=1100, height=900):
        target = self.command("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.command("Target.attachToTarget",
                               {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, target, session)
        self.command("Emulation.setDeviceMetricsOverride",
                     {"width": width, "height": height, "deviceScaleFactor": 1,
                      "mobile": False}, session)
        page.navigate(url)
        return page


class Page:
    def __init__(self, browser, target, session):
        self.browser = browser
        self.target = target
        self.session = session

    def command(self, method, params=None):
        return self.browser.command(method, params, self.session)

    def evaluate(self, expression):
        result = self.command("Runtime.evaluate", {"expression": expression,
                                                   "returnByValue": True,
                                                   "awaitPromise": True})
        if "exceptionDetails" in result:
            raise BrowserError(f"{expression[:60]}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def navigate(self, url):
        self.command("Page.navigate", {"url": url})
        self.wait_for("document.readyState === 'complete' && document.body !== null && "
                      "document.body.getAttribute('data-ready') === '1'")

    def wait_for(self, condition):
        """Waits until the condition holds (the page's own start-up, not a timed assertion)."""
        deadline = time.monotonic() + self.browser.timeout
        while time.monotonic() < deadline:
            try:
                if self.evaluate(f"!!({condition})"):
                    return
            except BrowserError:
                pass  # the document is being replaced
            time.sleep(0.02)
        raise BrowserError(f"the page never came to: {condition}")

    def close(self):
        self.browser.command("Target.closeTarget", {"targetId": self.target})

    def mouse(self, kind, x, y, button="left", buttons=1, modifiers=0, **more):
        self.command("Input.dispatchMouseEvent",
                     {"type": kind, "x": x, "y": y, "button": button, "buttons": buttons,
                      "clickCount": 1, "modifiers": modifiers, **more})

    def key(self, key, code=None, text=None):
        for kind in ("keyDown", "keyUp"):
            params = {"type": kind, "key": key, "code": code or key}
            if text and kind == "keyDown":
                params["text"] = text
            self.command("Input.dispatchKeyEvent", params)

    def canvas_rgb(self, element_id="picture"):
        """(width, height, RGB bytes) of a canvas, as it holds its pixels."""
        script = f"""(() => {{
          const c = document.getElementById({json.dumps(element_id)});
          const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
          const rgb = new Uint8Array(c.width * c.height * 3);
          for (let i = 0, j = 0; i < d.length; i += 4) {{
            rgb[j++] = d[i]; rgb[j++] = d[i + 1]; rgb[j++] = d[i + 2];
          }}
          let text = '';
          for (let i = 0; i < rgb.length; i += 0x8000) {{
            text += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
          }}
          return [c.width, c.height, btoa(text)];
        }})()"""
        width, height, data = self.evaluate(script)
        return width, height, base64.b64decode(data)

    def screenshot(self, path):
        data = self.command("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
