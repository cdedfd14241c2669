// Exercises window.__ZOBRIN_SHELL__ and reports every result through the probe facility, which prints
// one JSON line per report on the probe's standard output.
(async function () {
  const shell = window.__ZOBRIN_SHELL__;
  const report = (step, value) => shell.invoke('plugin:probe|report', { step, value });
  const settle = (promise) =>
    promise.then((value) => ({ ok: true, value }), (error) => ({ ok: false, error: String(error) }));

  await report('config', window.__ZOBRIN_CONFIG__ === undefined ? null : window.__ZOBRIN_CONFIG__);
  await report('bridge', {
    beforePage: window.bridgeBeforePage,
    label: shell.label,
    origin: location.origin,
    frozen: Object.isFrozen(shell),
  });
  // Deep links reach the page as events; each is reported as it arrives.
  shell.listen('zobrin://deep-link', (address) => { report('deep-link', address); });
  await report('initial', await settle(shell.invoke('get_session_state')));
  await report('set', await settle(shell.invoke('set_session_state',
    { active: true, paused: false, intent: 'Probe run', startedAtMs: 1734000000000 })));
  await report('after-set', await settle(shell.invoke('get_session_state')));
  await report('bad-args', await settle(shell.invoke('set_session_state', { active: true })));
  await report('denied', await settle(shell.invoke('plugin:window|set_size', { width: 10, height: 10 })));
  await report('unknown', await settle(shell.invoke('no_such_command')));
  await report('quick-mode', await settle(shell.invoke('get_quick_mode')));
  await report('external', await settle(shell.invoke('open_external', { url: 'https://evil.example/' })));
  await report('tokens', await settle(shell.invoke('plugin:zobrin-mobile|sync_tokens',
    { payload: { accessToken: 'a', refreshToken: 'b' } })));

  // Shell events reach the page's listeners; an unlistened handler hears nothing more.
  const heard = new Promise((resolve) => {
    const id = shell.listen('zobrin://probe', (payload) => { shell.unlisten(id); resolve(payload); });
  });
  await shell.invoke('plugin:event|emit', { event: 'zobrin://probe', payload: { n: 1 } });
  await report('event', await heard);
  const heardOwn = new Promise((resolve) => { shell.listen('probe-own', resolve); });
  await shell.invoke('plugin:event|emit_to', { target: { label: 'main' }, event: 'probe-own', payload: 2 });
  await report('event-to', await heardOwn);

  // The window shell's own facilities.
  await report('app-version', await settle(shell.invoke('plugin:app|version')));
  await report('app-name', await settle(shell.invoke('plugin:app|name')));
  await report('inner-size', await settle(shell.invoke('plugin:window|inner_size', { label: 'main' })));
  await report('webview', {
    position: await settle(shell.invoke('plugin:webview|webview_position', { label: 'main' })),
    size: await settle(shell.invoke('plugin:webview|webview_size', { label: 'main' })),
  });
  await report('menu-bar', await settle(shell.invoke('plugin:probe|menu_bar')));
  await report('hide-accelerators', await settle(shell.invoke('plugin:probe|accelerators', { action: 'app.std-hide' })));
  await report('about-logo', await settle(shell.invoke('plugin:probe|about_logo')));
  await report('monitors', await settle(shell.invoke('plugin:window|available_monitors')));
  await report('title', await settle(shell.invoke('plugin:window|title')));

  // A frame inside the page cannot call the shell, even straight through WebKit's message handler.
  const frameAnswer = await new Promise((resolve) => {
    window.addEventListener('message', (event) => {
      if (event.data && event.data.probe === 'iframe') resolve(event.data.answer);
    });
    const frame = document.createElement('iframe');
    frame.setAttribute('sandbox', 'allow-scripts');
    frame.srcdoc = '<script>window.webkit.messageHandlers.zobrin.postMessage({ command: "get_session_state", args: "{}" })' +
      '.then(function (a) { parent.postMessage({ probe: "iframe", answer: String(a) }, "*"); },' +
      ' function (e) { parent.postMessage({ probe: "iframe", answer: "rejected: " + e }, "*"); });<\/script>';
    document.body.appendChild(frame);
    setTimeout(() => resolve('no answer'), 5000);
  });
  await report('iframe', frameAnswer);

  // A link to another origin never replaces the application's content.
  const link = document.createElement('a');
  link.href = 'https://example.com/';
  document.body.appendChild(link);
  link.click();
  await new Promise((resolve) => setTimeout(resolve, 1000));
  await report('navigation', { origin: location.origin, path: location.pathname });

  document.getElementById('status').textContent = 'done';
  await report('done', true);
})().catch((error) => {
  window.__ZOBRIN_SHELL__.invoke('plugin:probe|report', { step: 'failed', value: String(error) });
});
