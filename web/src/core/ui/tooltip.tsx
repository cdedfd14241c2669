import { Tooltip as RadixTooltip } from 'radix-ui';
import { cloneElement, useLayoutEffect, useRef, useState, type FocusEvent, type PointerEvent, type ReactElement, type ReactNode } from 'react';

export type TooltipProps = {
  content: ReactNode;
  /** The control it describes; it must be focusable. */
  children: ReactElement;
  side?: 'top' | 'bottom' | 'left' | 'right';
};

/** A short description shown on hover and on keyboard focus; Escape hides it. */
export function Tooltip({ content, children, side = 'top' }: TooltipProps) {
  return (
    <RadixTooltip.Provider delayDuration={400}>
      <RadixTooltip.Root>
        <RadixTooltip.Trigger asChild>{children}</RadixTooltip.Trigger>
        <RadixTooltip.Portal>
          <RadixTooltip.Content className="ui-tooltip" side={side} sideOffset={6} collisionPadding={8}>
            {content}
          </RadixTooltip.Content>
        </RadixTooltip.Portal>
      </RadixTooltip.Root>
    </RadixTooltip.Provider>
  );
}

type TriggerProps = {
  onPointerEnter?: (event: PointerEvent<HTMLElement>) => void;
  onPointerDown?: (event: PointerEvent<HTMLElement>) => void;
  onFocus?: (event: FocusEvent<HTMLElement>) => void;
  onBlur?: (event: FocusEvent<HTMLElement>) => void;
};

/**
 * A `Tooltip` whose parts mount only once its control is first hovered by a mouse or focused from the keyboard:
 * for controls repeated on every row of a long list, which then draw as plain elements. Armed by focus, the
 * control (drawn again inside the tooltip) takes the focus back, and the tooltip shows as it would have. A touch
 * or a press never arms it: the control it lands on must stay the one that gets the click.
 */
export function OnDemandTooltip({ content, children, side }: TooltipProps) {
  const [armedBy, setArmedBy] = useState<'pointer' | 'focus' | null>(null);
  const trigger = useRef<HTMLElement>(null);
  const pressed = useRef(false);
  useLayoutEffect(() => {
    if (armedBy === 'focus' && document.activeElement !== trigger.current) trigger.current?.focus();
  }, [armedBy]);
  const own = children.props as TriggerProps;
  if (armedBy) {
    return (
      <Tooltip content={content} side={side}>
        {cloneElement(children as ReactElement<{ ref?: unknown }>, { ref: trigger })}
      </Tooltip>
    );
  }
  return cloneElement(children as ReactElement<TriggerProps>, {
    onPointerEnter: (event) => {
      own.onPointerEnter?.(event);
      if (event.pointerType === 'mouse') setArmedBy('pointer');
    },
    onPointerDown: (event) => {
      own.onPointerDown?.(event);
      pressed.current = true;
    },
    onFocus: (event) => {
      own.onFocus?.(event);
      if (!pressed.current) setArmedBy('focus');
    },
    onBlur: (event) => {
      own.onBlur?.(event);
      pressed.current = false;
    },
  });
}
