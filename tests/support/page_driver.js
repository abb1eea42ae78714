#!/usr/bin/env node
// Runs a document page in headless Chromium and plays key and mouse sequences into it over
// the DevTools protocol (through --remote-debugging-pipe: no port, no library). After each
// step it waits until the viewer has taken all input and waits for more, then reads the cells
// the page shows.
//
//   node page_driver.js REQUEST.json > RESULT.json
//
// REQUEST: {"chromium": path, "page": path, "downloads": folder (optional),
//           "sequences": [[step, ...], ...]}
// A step: {"key": "F3"} (names below, "Shift+", "Ctrl+", "Alt+" before them or before a
// letter), {"text": "Tipp"}, {"click": [col, row], "alt": false}, or {"evaluate": script},
// which adds a line "value JSON" after the step's screen.
// Downloads go into the folder; the driver ends once they are complete. With "scripts": false
// or "webassembly": false the page runs without them (no viewer starts), and only evaluate
// steps make sense.
// RESULT, as text: per sequence a line "sequence S first-screen-ms F", then per step a line
// "step K ms M" and the 25 rows of the screen (UTF-8) and the 25 rows of attributes (two hex
// digits a cell). F: from the start of loading to the first complete screen, as the page
// measures it; M: from the step's first event to the viewer waiting again, as the driver sees it.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const KEYS = {
  F1: 112, F2: 113, F3: 114, F4: 115, F5: 116, F6: 117, F7: 118, F8: 119, F9: 120, F10: 121,
  Tab: 9, Enter: 13, Escape: 27, Backspace: 8, PageUp: 33, PageDown: 34, End: 35, Home: 36,
  ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, Insert: 45, Delete: 46,
};
const MODIFIERS = { Alt: 1, Ctrl: 2, Shift: 8 };
const STEP_TIMEOUT_MS = 20000;

function fail(message) {
  process.stderr.write('page_driver: ' + message + '\n');
  process.exit(2);
}

class Browser {
  constructor(executable) {
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velumar-chromium-'));
    const args = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync', '--remote-debugging-pipe',
                  '--user-data-dir=' + this.profile, 'about:blank'];
    if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
    this.child = spawn(executable, args, { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
    this.child.on('error', (e) => fail('cannot start ' + executable + ': ' + e.message));
    this.next = 1;
    this.waiting = new Map();
    let pending = Buffer.alloc(0);
    this.child.stdio[4].on('data', (data) => {
      pending = Buffer.concat([pending, data]);
      for (let end; (end = pending.indexOf(0)) >= 0;) {
        const message = JSON.parse(pending.subarray(0, end).toString('utf8'));
        pending = pending.subarray(end + 1);
        const waiter = message.id && this.waiting.get(message.id);
        if (!waiter) continue;
        this.waiting.delete(message.id);
        if (message.error) waiter.reject(new Error(JSON.stringify(message.error)));
        else waiter.resolve(message.result);
      }
    });
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.next++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.child.stdio[3].write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }

  // Asks Chromium to close and waits until it has (killing it if it does not), so that
  // nothing writes to the profile any more when it is removed.
  async close() {
    if (this.child.exitCode === null && this.child.signalCode === null) {
      const exited = new Promise((resolve) => this.child.once('exit', resolve));
      this.send('Browser.close').catch(() => {});
      const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
      await exited;
      clearTimeout(timer);
    }
    fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 50 });
  }
}

class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.session = sessionId;
  }
  send(method, params) { return this.browser.send(method, params, this.session); }
  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true });
    if (r.exceptionDetails) throw new Error(expression + ': ' + JSON.stringify(r.exceptionDetails));
    return r.result.value;
  }
  async until(expression, what) {
    const deadline = Date.now() + STEP_TIMEOUT_MS;
    while (!(await this.evaluate(expression))) {
      if (Date.now() > deadline) fail('timed out waiting for ' + what);
      await new Promise((r) => setTimeout(r, 2));
    }
  }
  quiet() { return this.until('!!(window.velumarPage && velumarPage.quiet())', 'the viewer to wait for input'); }

  async key(name) {
    const parts = name.split('+');
    const key = parts.pop();
    let modifiers = 0;
    for (const m of parts) modifiers |= MODIFIERS[m] || fail('unknown modifier ' + m);
    if (KEYS[key]) {
      const event = { key, code: key, windowsVirtualKeyCode: KEYS[key], modifiers };
      await this.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...event });
      await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
    } else if (Array.from(key).length === 1) {
      await this.character(key, modifiers);
    } else {
      fail('unknown key ' + name);
    }
  }

  async character(ch, modifiers = 0) {
    const letter = /^[a-z]$/i.test(ch) ? ch.toUpperCase() : null;
    const event = { key: ch, code: letter ? 'Key' + letter : '', modifiers,
                    windowsVirtualKeyCode: letter ? letter.charCodeAt(0) : 0 };
    const text = modifiers & (MODIFIERS.Alt | MODIFIERS.Ctrl) ? {} : { text: ch, unmodifiedText: ch };
    await this.send('Input.dispatchKeyEvent', { type: 'keyDown', ...event, ...text });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
  }

  // A press, held until the viewer has taken it, then the release: the viewer sees the
  // button down once, as a scripted press followed at once by its release.
  async click(col, row, alt) {
    const at = await this.evaluate('velumarPage.cellCentre(' + col + ',' + row + ')');
    const event = { x: at.x, y: at.y, button: 'left', clickCount: 1, modifiers: alt ? MODIFIERS.Alt : 0 };
    await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: at.x, y: at.y, button: 'none' });
    await this.send('Input.dispatchMouseEvent', { type: 'mousePressed', ...event, buttons: 1 });
    await this.until('velumarPage.allTaken()', 'the viewer to take the press');
    await this.send('Input.dispatchMouseEvent', { type: 'mouseReleased', ...event, buttons: 0 });
  }
}

// Chromium writes a download under a temporary name and renames it when complete.
async function downloadsComplete(folder) {
  const deadline = Date.now() + STEP_TIMEOUT_MS;
  for (;;) {
    const names = fs.readdirSync(folder);
    if (names.length > 0 && !names.some((n) => n.endsWith('.crdownload'))) return;
    if (Date.now() > deadline) fail('timed out waiting for the downloads in ' + folder);
    await new Promise((r) => setTimeout(r, 20));
  }
}

async function main() {
  const request = JSON.parse(fs.readFileSync(process.argv[2] || fail('no request file'), 'utf8'));
  const browser = new Browser(request.chromium);
  try {
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(browser, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Emulation.setDeviceMetricsOverride',
                    { width: request.width || 1000, height: request.height || 700, deviceScaleFactor: 1, mobile: false });
    if (request.downloads)
      await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: path.resolve(request.downloads) });
    const viewer = request.scripts !== false && request.webassembly !== false;
    if (request.scripts === false) await page.send('Emulation.setScriptExecutionDisabled', { value: true });
    if (request.webassembly === false)
      await page.send('Page.addScriptToEvaluateOnNewDocument', { source: 'delete window.WebAssembly;' });
    const url = 'file://' + path.resolve(request.page);
    let out = '';
    for (const [s, sequence] of request.sequences.entries()) {
      await page.send('Page.navigate', { url });
      if (!viewer) {
        await page.until('document.readyState === "complete"', 'the page to load');
        out += 'sequence ' + s + '\n';
        for (const step of sequence) out += 'value ' + JSON.stringify(await page.evaluate(step.evaluate)) + '\n';
        continue;
      }
      await page.quiet();
      out += 'sequence ' + s + ' first-screen-ms ' + (await page.evaluate('velumarPage.firstScreenMs()')) + '\n';
      for (const [k, step] of sequence.entries()) {
        const started = Date.now();
        if (step.key) await page.key(step.key);
        else if (step.text !== undefined) for (const ch of step.text) await page.character(ch);
        else if (step.click) await page.click(step.click[0], step.click[1], !!step.alt);
        else if (step.evaluate === undefined) fail('unknown step ' + JSON.stringify(step));
        await page.quiet();
        out += 'step ' + k + ' ms ' + (Date.now() - started) + '\n';
        out += await page.evaluate('velumarPage.screen()');
        out += await page.evaluate('velumarPage.attributes()');
        if (step.evaluate !== undefined) out += 'value ' + JSON.stringify(await page.evaluate(step.evaluate)) + '\n';
      }
    }
    if (request.downloads) await downloadsComplete(request.downloads);
    process.stdout.write(out);
  } finally {
    await browser.close();
  }
}

main().catch((e) => fail(e.stack || String(e)));
