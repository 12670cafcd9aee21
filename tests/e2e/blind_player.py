#!/usr/bin/python3
"""Plays Quillor the way a blind player does: it knows only what the accessibility tree (AT-SPI,
read through pyatspi from outside the program, as a screen reader reads it) and the table's
announcements tell, and acts through accessibility actions and the keyboard.

It logs in (controls found by name and role, Start pressed through its action), reads the lobby's
table list, reserves table 001, reads the own hand with the reading key and the player panels, and
plays the whole game against the server's bots until the final standings and back to the lobby,
hearing when each next hand comes. In every window it meets, a control or picture shown without a
name is a failure. Every check that fails
is printed as "FAIL: ..."; the exit status is the number of failures (0: all passed).

Usage: blind_player.py LOGIN_ID PASSWORD  (DISPLAY and DBUS_SESSION_BUS_ADDRESS set)
"""

import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TILE = ("(?:(?:イー|リャン|サン|スー|ウー|ロー|チー|パー|キュー)(?:マン|ピン|ソー)"
        "|トン|ナン|シャー|ペー|ハク|ハツ|チュン)")
failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what, flush=True)


def check(condition, what):
    if not condition:
        fail(what)
    return condition


def log(text):
    print(f"{time.monotonic():9.2f} {text}", flush=True)


def walk(acc, depth=0):
    """Every accessible below acc (acc included)."""
    if acc is None or depth > 40:
        return
    yield acc
    try:
        count = acc.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        if a is not None and a.name.lower() in ("quillor", "quillor-bin"):
            return a
    return None


def find(root, role=None, name=None, pattern=None, showing=True):
    for acc in walk(root):
        try:
            if role is not None and acc.getRole() != role:
                continue
            if name is not None and acc.name != name:
                continue
            if pattern is not None and not re.search(pattern, acc.name):
                continue
            if showing and not acc.getState().contains(pyatspi.STATE_SHOWING):
                continue
            return acc
        except Exception:
            continue
    return None


def wait_for(found, seconds, what):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = found()
        if value is not None:
            return value
        pump(0.2)
    fail(what)
    return None


def pump(seconds):
    """Lets the event loop deliver events for a while."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def frame(pattern):
    a = app()
    if a is None:
        return None
    for i in range(a.childCount):
        w = a.getChildAtIndex(i)
        if w is not None and re.search(pattern, w.name) and \
                w.getState().contains(pyatspi.STATE_SHOWING):  # a window of any role
            return w
    return None


# Roles whose object says nothing to a screen reader without a name.
NAMED_ROLES = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
               pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT,
               pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_ITEM,
               pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_IMAGE, pyatspi.ROLE_PROGRESS_BAR,
               pyatspi.ROLE_SLIDER, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_MENU_ITEM,
               pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG)


def all_named(window, what):
    """Fails for every control or picture shown in the window without a name."""
    unnamed = []
    for acc in walk(window):
        try:
            if acc.getRole() in NAMED_ROLES and acc.getState().contains(pyatspi.STATE_SHOWING) \
                    and not acc.name.strip():
                unnamed.append(acc.getRoleName())
        except Exception:
            continue
    check(not unnamed, f"{what}: every control and picture shown has a name, unnamed: {unnamed}")


def keys(window, *names):
    """Presses keys as the player's keyboard does, in the given window. There is no window manager
    here: the window is given the keyboard as a window manager would when the player switches to
    it, and the pointer is moved over it."""
    title = re.sub(r"([.^$*+?()\[\]{}|\\])", r"\\\1", window.name)
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"],
                           capture_output=True, text=True).stdout.split()
    if found:
        subprocess.run(["xdotool", "windowfocus", "--sync", found[-1]], check=False)
    ext = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(ext.x + 5), str(ext.y + 5)], check=False)
    for name in names:
        subprocess.run(["xdotool", "key", name], check=False)


def press(acc):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("press", "Press", "click"):
            return action.doAction(i)
    return action.doAction(0)


announcements = []


def on_text(event):
    """An announcement: the text the table's notification now holds, as the event carries it (a
    name read afterwards may already be the next one)."""
    try:
        if event.source.getRole() != pyatspi.ROLE_NOTIFICATION:
            return
    except Exception:
        return
    text = event.any_data
    if text:
        announcements.append(text)
        log("said: " + text)


def log_in(login_id, password):
    window = wait_for(lambda: frame("^サーバに接続$"), 30, "the login window 'サーバに接続'")
    if window is None:
        return False
    all_named(window, "the login window")
    user = find(window, pyatspi.ROLE_TEXT, "ログインID")
    secret = find(window, pyatspi.ROLE_PASSWORD_TEXT, "パスワード")
    start = find(window, pyatspi.ROLE_PUSH_BUTTON, "ゲーム開始")
    # A combo box is named by its choice (Qt's way); its label says "サーバ".
    check(find(window, pyatspi.ROLE_COMBO_BOX) is not None, "the server list")
    check(find(window, pyatspi.ROLE_LABEL, "サーバ") is not None, "the label 'サーバ'")
    check(find(window, pyatspi.ROLE_CHECK_BOX, "ログイン情報を保存する") is not None,
          "the check box 'ログイン情報を保存する'")
    for label in ("終了", "新規登録", "パスワード再発行", "情報変更"):
        check(find(window, pyatspi.ROLE_PUSH_BUTTON, label) is not None, f"the button '{label}'")
    if not (check(user is not None, "the text box 'ログインID'") and
            check(secret is not None, "the password box 'パスワード'") and
            check(start is not None, "the push button 'ゲーム開始'")):
        return False
    user.queryEditableText().setTextContents(login_id)
    secret.queryEditableText().setTextContents(password)
    press(start)
    log("Start pressed through its accessibility action")
    return True


def reserve():
    lobby = wait_for(lambda: frame("^Test room"), 30, "the lobby window 'Test room'")
    if lobby is None:
        return False
    all_named(lobby, "the lobby")
    tables = find(lobby, pyatspi.ROLE_LIST, "卓一覧")
    if not check(tables is not None, "the table list '卓一覧'"):
        return False
    names = [tables.getChildAtIndex(i).name for i in range(tables.childCount)]
    log("table list: " + " | ".join(names[:3]) + " ...")
    check(len(names) == 10, f"ten tables in the list, read {len(names)}")
    check(names[:1] == ["卓 001 空き 予約可"], f"the first table reads '卓 001 空き 予約可': {names[:1]}")
    # As a keyboard user does: Tab until the list has the keyboard, Home to its first table.
    for _ in range(20):
        if tables.getState().contains(pyatspi.STATE_FOCUSED):
            break
        keys(lobby, "Tab")
        pump(0.3)
    check(tables.getState().contains(pyatspi.STATE_FOCUSED), "Tab reaches the table list")
    keys(lobby, "Home", "space")
    pump(0.5)
    first = tables.getChildAtIndex(0)
    check(first.getState().contains(pyatspi.STATE_SELECTED), "Home chose table 001")
    button = find(lobby, pyatspi.ROLE_PUSH_BUTTON, "予約")
    if not check(button is not None, "the push button '予約'"):
        return False
    enabled = wait_for(lambda: True if button.getState().contains(pyatspi.STATE_ENABLED) else None,
                       5, "'予約' enabled once a table is chosen")
    if not enabled:
        return False
    press(button)
    log("予約 pressed through its accessibility action")
    return True


class Game:
    def __init__(self, window):
        self.window = window
        self.seen = 0
        self.hand_read = False
        self.hands = 0
        self.own_turns = 0
        self.results = []
        self.standings = None
        self.own_draw = None
        self.draw_at = None
        self.offered = None
        self.waiting_next = False
        self.last_next_press = 0
        self.buttons_seen = False
        self.next_hand_heard = 0

    def said(self, text):
        if re.match(r"^(トン|ナン)\d+キョク", text):
            self.hands += 1
            self.waiting_next = False
            return
        m = re.match(rf"^ツモ ({TILE})$", text)
        if m:
            self.own_draw = m.group(1)
            self.draw_at = time.monotonic()
            self.offered = None
            return
        if "パス" in text or text in ("ツモ", "リーチ") or text.startswith("ツモ、") or \
                text.startswith("カン"):
            self.offered = text
            return
        if re.search(r"(ロン|ツモ)、.*テン$", text) or "リュウキョク" in text or \
                text.endswith("チョンボ"):
            self.results.append(text)
            self.waiting_next = True
            self.own_draw = None
            return
        if text.startswith("ツギノキョクマデ"):
            self.next_hand_heard += 1
            return
        if text.startswith("シュウリョウ") or "ガ タイシュツ" in text:
            self.standings = text

    def read_hand(self):
        announcements_before = len(announcements)
        keys(self.window, "h")
        pump(1.0)
        read = announcements[announcements_before:]
        if not check(len(read) >= 1, "the H key reads the own hand"):
            return
        hand = read[-1]
        log("H: " + hand)
        m = re.match(rf"^((?:{TILE} ?)+)、ツモ ({TILE})", hand)
        if check(m is not None, f"the hand read as tiles and the drawn tile: '{hand}'"):
            tiles = m.group(1).split()
            check(len(tiles) in (13, 10, 7, 4, 1), f"a whole hand of tiles, read {len(tiles)}")
            check(m.group(2) == self.own_draw,
                  f"the drawn tile read with the hand is the one announced: {m.group(2)}")
        # The drawn table in the tree: the hand's tiles are buttons, the switches check boxes.
        names = [a.name for a in walk(self.window)
                 if a.getRole() == pyatspi.ROLE_PUSH_BUTTON and
                 a.getState().contains(pyatspi.STATE_SHOWING)]
        tiles = [n for n in names if re.fullmatch(rf"(ツモ )?{TILE}", n)]
        check(m is not None and tiles == m.group(1).split() + ["ツモ " + m.group(2)],
              f"the hand's tiles as buttons in the tree: {tiles}")
        all_named(self.window, "the table window")
        # The player panels: text of who sits where, the wind, the name and the score.
        panels = [a.name for a in walk(self.window) if a.getRole() == pyatspi.ROLE_LABEL and
                  re.match(r"^(ジブン|シモチャ|トイメン|カミチャ) (トン|ナン|シャー|ペー)チャ、.+、-?\d+テン", a.name)]
        log("panels: " + " | ".join(panels))
        check(len(panels) == 4 and panels[0].startswith("ジブン"),
              f"the four player panels read as text: {panels}")
        boxes = [a.name for a in walk(self.window) if a.getRole() == pyatspi.ROLE_CHECK_BOX]
        check("鳴きなし (F2)" in boxes and "手牌ヘルパー (F10)" in boxes,
              f"the table's switches as check boxes: {boxes}")
        before = len(announcements)
        keys(self.window, "s")
        pump(1.0)
        scores = announcements[before:]
        check(bool(scores) and re.match(r"^ジブン -?\d+、シモチャ -?\d+、トイメン -?\d+、カミチャ -?\d+$",
                                        scores[-1]) is not None, f"the S key reads the scores: {scores}")
        self.hand_read = True

    def step(self):
        while self.seen < len(announcements):
            self.said(announcements[self.seen])
            self.seen += 1
        if self.standings:
            return False
        now = time.monotonic()
        if self.offered and ("ロン" in self.offered or self.offered.startswith("ツモ")):
            log("win offered: F7")
            keys(self.window, "F7")
            self.offered = None
            self.own_draw = None
            return True
        if self.offered and "パス" in self.offered:
            if not self.buttons_seen:
                self.buttons_seen = True
                shown = [a.name for a in walk(self.window)
                         if a.getRole() == pyatspi.ROLE_PUSH_BUTTON and
                         a.getState().contains(pyatspi.STATE_SHOWING)]
                check("パス (F9)" in shown, f"the offered pass is a button in the tree: {shown}")
            keys(self.window, "F9")
            self.offered = None
            return True
        if self.own_draw and now - self.draw_at > 0.4:
            if not self.hand_read:
                self.read_hand()
            self.own_turns += 1
            keys(self.window, "Return")  # the cursor stands under the drawn tile
            self.own_draw = None
            self.offered = None
            return True
        if self.waiting_next and now - self.last_next_press > 1.5:
            keys(self.window, "F4")  # the next hand, once the result window is up
            self.last_next_press = now
        return True


def play():
    table = wait_for(lambda: frame("卓: 1$"), 60, "the table window '...卓: 1'")
    if table is None:
        return
    game = Game(table)
    end = time.monotonic() + 600
    while time.monotonic() < end and game.step():
        pump(0.1)
    log(f"hands {game.hands}, own turns {game.own_turns}, results {len(game.results)}")
    check(game.standings is not None, "the final standings were announced")
    check(game.hand_read, "the own hand was read with the reading key")
    check(game.hands >= 4, f"at least four hands, heard {game.hands}")
    check(len(game.results) >= 4, f"a result for every hand, heard {len(game.results)}")
    check(game.own_turns > 10, f"the player took its turns, {game.own_turns}")
    check(game.next_hand_heard >= min(len(game.results) - 1, 3),
          f"the next hand's countdown was announced, heard {game.next_hand_heard} times")
    check(any(re.search(r"\d+ハン \d+フ|マンガン|ハネマン|バイマン|ヤクマン", r) for r in game.results)
          or all("リュウキョク" in r for r in game.results),
          "a win was announced with its han and fu or limit")
    if game.standings:
        ranks = re.findall(r"(\d)イ (ジブン|シモチャ|トイメン|カミチャ) (-?\d+)", game.standings)
        check(len(ranks) == 4, f"the standings name four players: {game.standings}")
        pump(1.0)
        keys(table, "F3")  # back to the lobby
        check(wait_for(lambda: frame("^Test room"), 20, "the lobby comes back after F3")
              is not None, "back in the lobby")


def main():
    login_id, password = sys.argv[1], sys.argv[2]
    pyatspi.Registry.registerEventListener(on_text, "object:text-changed:insert")
    if app() is None and wait_for(app, 30, "the program in the accessibility tree") is None:
        return 1
    if log_in(login_id, password) and reserve():
        play()
    print(f"{len(failures)} failed", flush=True)
    return len(failures)


if __name__ == "__main__":
    sys.exit(main())
