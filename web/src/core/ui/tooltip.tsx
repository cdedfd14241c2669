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
  onFocus?: (event: FocusEvent<HTMLElement>) => void;
};

/**
 * A `Tooltip` whose parts mount only once its control is first hovered or focused: for controls repeated on every
 * row of a long list, which then draw as plain elements. Armed by focus, the control (drawn again inside the
 * tooltip) takes the focus back, and the tooltip shows as it would have.
 */
export function OnDemandTooltip({ content, children, side }: TooltipProps) {
  const [armedBy, setArmedBy] = useState<'pointer' | 'focus' | null>(null);
  const trigger = useRef<HTMLElement>(null);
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
      setArmedBy('pointer');
    },
    onFocus: (event) => {
      own.onFocus?.(event);
      setArmedBy('focus');
    },
  });
}
